# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_add_platform_tests(PLATFORM)
#
# Runs the command-line cases on the executable that cmake/CrossBuild.cmake
# cross-builds for PLATFORM, as its build installed it in the release's
# layouts, under its runner, as the tests PLATFORM.CASE, and checks its
# third-party notices (PLATFORM.notices), all labelled PLATFORM, so that
# `ctest --preset default -L PLATFORM` runs them alone.
#
# The cases that do not hold on the platform's system are left out (on Linux
# a pipe whose reader has gone ends the program by SIGPIPE; Windows reports
# it), and so are those that its entry in cmake/platforms.cmake leaves out,
# whose meaning does not hold under its runner. A Windows platform runs
# under Wine, with the checks of tests/windows/WindowsChecks.cmake.
#
# A platform whose compiler or runner is missing is not built at all
# (cmake/CrossBuild.cmake); a Windows one whose checks need a tool that is
# missing has no tests, and intro_missing() says so.

include("${CMAKE_CURRENT_LIST_DIR}/windows/WindowsChecks.cmake")

# The filter that leaves out the cases that mean nothing on SYSTEM: where
# there are no signals, a reader that has gone is a write error.
function(intro_system_leave_out system out)
  if(system MATCHES "^(Windows|WASI)$")
    set(${out} StandardOutput.ReaderGoneEndsTheProgramBySigpipe PARENT_SCOPE)
  else()
    set(${out} StandardOutput.ReaderGoneIsReportedWithStatusOne PARENT_SCOPE)
  endif()
endfunction()

# PLATFORM.abi-tag: the Linux executable EXE needs no newer kernel than its
# entry's LINUX_MINIMUM.
function(intro_add_abi_tag_test platform exe)
  intro_platform_get(${platform} LINUX_MINIMUM minimum)
  if(NOT minimum)
    message(FATAL_ERROR "${platform}: its entry must give LINUX_MINIMUM")
  endif()
  add_test(NAME ${platform}.abi-tag COMMAND ${CMAKE_COMMAND} "-DREADELF=${CMAKE_READELF}" "-DEXE=${exe}"
                                            "-DMINIMUM=${minimum}" -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/abi_tag.cmake")
  set_tests_properties(${platform}.abi-tag PROPERTIES LABELS ${platform})
endfunction()

# PLATFORM.current-runtime: where its entry asks for it (CURRENT_RUNTIME),
# the executable whose bill of materials is SBOM links no older glibc and
# GCC runtime than this machine has installed.
function(intro_add_current_runtime_test platform sbom)
  intro_platform_get(${platform} CURRENT_RUNTIME current)
  if(current)
    add_test(NAME ${platform}.current-runtime COMMAND ${Python3_EXECUTABLE} "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/current_runtime.py"
                                                      "${PROJECT_SOURCE_DIR}/packaging" "${sbom}")
    set_tests_properties(${platform}.current-runtime PROPERTIES LABELS ${platform})
  endif()
endfunction()

# PLATFORM.page.ENGINE: the web page PAGE that the WASI build tree made of
# its module, opened under node, the first word of RUNNER, in each of the
# three engines readers' browsers run on: Debian's Chromium and Firefox ESR,
# driven by puppeteer-core, and WebKitGTK's MiniBrowser, by its WebDriver
# under xvfb-run and selenium-webdriver. PLATFORM.page-html: the Nu Html
# Checker finds no error in it. .ci/install-page-driver installs the npm
# packages in INTRO_PAGE_DRIVER. An engine whose browser is missing is left
# out, with the package to install.
function(intro_add_page_test platform page runner)
  set(driver "${INTRO_PAGE_DRIVER}")
  list(GET runner 0 node)
  foreach(npm IN ITEMS puppeteer-core selenium-webdriver axe-core vnu-jar)
    if(NOT EXISTS "${driver}/node_modules/${npm}")
      intro_missing("the web page's tests" "${npm} not found (npm: run .ci/install-page-driver)")
      return()
    endif()
  endforeach()
  find_program(INTRO_CHROMIUM chromium)
  find_program(INTRO_FIREFOX firefox-esr)
  find_program(INTRO_WEBKIT_DRIVER WebKitWebDriver)
  find_program(INTRO_XVFB_RUN xvfb-run)
  find_program(INTRO_XAUTH xauth)
  find_program(INTRO_JAVA java)
  set(engines "")
  foreach(engine IN ITEMS "chromium;INTRO_CHROMIUM;chromium;chromium"
                          "firefox;INTRO_FIREFOX;firefox-esr;firefox-esr"
                          "webkit;INTRO_WEBKIT_DRIVER;WebKitWebDriver;webkit2gtk-driver"
                          "webkit;INTRO_XVFB_RUN;xvfb-run;xvfb" "webkit;INTRO_XAUTH;xauth;xauth")
    list(GET engine 0 name)
    list(GET engine 1 found)
    list(GET engine 2 program)
    list(GET engine 3 package)
    if(NOT ${found})
      intro_missing("the web page's test in ${name}" "${program} not found (Debian: ${package})")
      list(APPEND missing_${name} ${program})
    endif()
  endforeach()
  set(test_args "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/page/page_test.cjs")
  set(rest "${page}" "${lf_fixture}" "${CMAKE_CURRENT_BINARY_DIR}/page-screenshots")
  if(NOT missing_chromium)
    add_test(NAME ${platform}.page.chromium COMMAND "${node}" ${test_args} chromium "${driver}" "${INTRO_CHROMIUM}" ${rest})
    list(APPEND engines chromium)
  endif()
  if(NOT missing_firefox)
    add_test(NAME ${platform}.page.firefox COMMAND "${node}" ${test_args} firefox "${driver}" "${INTRO_FIREFOX}" ${rest})
    list(APPEND engines firefox)
  endif()
  if(NOT missing_webkit)
    add_test(NAME ${platform}.page.webkit COMMAND "${INTRO_XVFB_RUN}" -a "${node}" ${test_args} webkit "${driver}"
                                                  "${INTRO_WEBKIT_DRIVER}" ${rest})
    list(APPEND engines webkit)
  endif()
  foreach(engine IN LISTS engines)
    set_tests_properties(${platform}.page.${engine} PROPERTIES LABELS ${platform} TIMEOUT 180)
  endforeach()
  if(NOT INTRO_JAVA)
    intro_missing("the web page's HTML check" "java not found (Debian: default-jre-headless)")
  else()
    add_test(NAME ${platform}.page-html COMMAND "${INTRO_JAVA}" -jar "${driver}/node_modules/vnu-jar/build/dist/vnu.jar"
                                                --errors-only "${page}")
    set_tests_properties(${platform}.page-html PROPERTIES LABELS ${platform} TIMEOUT 120)
  endif()
endfunction()

function(intro_add_platform_tests platform)
  set(target intro-${platform})
  foreach(property SYSTEM BUILD_DIR EXECUTABLE PAGE RUNNER ALSO_RUN)
    get_target_property(${property} ${target} INTRO_${property})
  endforeach()

  set(launcher ${RUNNER})
  set(fixtures "")
  if(SYSTEM STREQUAL "Windows")
    intro_add_windows_checks(${platform} "${EXECUTABLE}" "${RUNNER}" launcher fixtures missing)
    if(missing)
      intro_missing("the ${platform} tests" "${missing}")
      return()
    endif()
  endif()

  if(INTRO_NOTICES)
    add_test(NAME ${platform}.notices COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/packaging/notices.py" check
                                              "${BUILD_DIR}/intro-manifest.json")
    set_tests_properties(${platform}.notices PROPERTIES LABELS ${platform})
    intro_add_current_runtime_test(${platform} "${BUILD_DIR}/intro.cdx.json")
  endif()

  # The source alone with the platform's compiler (and the target and
  # sysroot its manifest gives); a Windows .exe built so must take the C++
  # runtime in, to start where MinGW is not installed.
  set(flags "")
  if(SYSTEM STREQUAL "Windows")
    set(flags -static)
  endif()
  add_test(NAME ${platform}.source-alone
           COMMAND ${CMAKE_COMMAND} "-DMANIFEST=${BUILD_DIR}/intro-manifest.json" "-DSOURCE=${PROJECT_SOURCE_DIR}/src/main.cpp"
                   "-DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/source-alone/${platform}" "-DFLAGS=${flags}" -P
                   "${source_alone}")
  set_tests_properties(${platform}.source-alone PROPERTIES LABELS ${platform})

  set(retry "")
  if(SYSTEM STREQUAL "Windows")
    set(fixture "${crlf_fixture}")
    # Wine, starting under load, now and then ends a run with status 1
    # before the program has written anything, which the program itself
    # never does: such a run is made once more (tests/harness.hpp).
    set(retry --retry-silent-exit)
  else()
    set(fixture "${lf_fixture}")
  endif()
  if(SYSTEM STREQUAL "Linux")
    intro_add_abi_tag_test(${platform} "${EXECUTABLE}")
  endif()
  if(PAGE)
    intro_add_page_test(${platform} "${PAGE}" "${RUNNER}")
  endif()
  intro_system_leave_out("${SYSTEM}" leave_out)
  intro_platform_get(${platform} LEAVE_OUT pairs)
  while(pairs)
    list(POP_FRONT pairs pattern reason)
    list(APPEND leave_out "${pattern}")
  endwhile()
  list(JOIN leave_out ":" leave_out)
  list(TRANSFORM launcher PREPEND "--launcher=")

  set(properties LABELS ${platform} TIMEOUT 300)
  if(fixtures)
    list(APPEND properties FIXTURES_REQUIRED "${fixtures}")
  endif()
  # The cases under the runner, and again on another CPU where the entry
  # asks for one (PLATFORM.NAME.*), each run with the words that start it.
  set(runs "${platform}.")
  set("words_${platform}." ${launcher})
  if(ALSO_RUN)
    list(POP_FRONT ALSO_RUN name)
    list(TRANSFORM ALSO_RUN PREPEND "--launcher=")
    list(APPEND runs "${platform}.${name}.")
    set("words_${platform}.${name}." ${ALSO_RUN})
  endif()
  foreach(run IN LISTS runs)
    # An emulator starts more slowly than the program itself.
    gtest_discover_tests(
      intro_cli_test
      TEST_PREFIX "${run}"
      NO_PRETTY_VALUES
      TEST_FILTER "-${leave_out}"
      EXTRA_ARGS "--program=${EXECUTABLE}" "--expected=${fixture}" --timeout=120 ${retry} ${words_${run}}
      PROPERTIES ${properties})
  endforeach()
endfunction()
