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

# PLATFORM.notices: the third-party notices of the build tree BUILD_DIR name
# every package whose code the link took, at the version installed.
# PLATFORM.current-runtime: where its entry asks for it (CURRENT_RUNTIME),
# its executable links no older glibc and GCC runtime than this machine has
# installed, as its bill of materials names them.
function(intro_add_notices_tests platform build_dir)
  add_test(NAME ${platform}.notices COMMAND ${Python3_EXECUTABLE} "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/notices_check.py"
                                            "${PROJECT_SOURCE_DIR}/packaging" "${build_dir}/intro-manifest.json")
  set_tests_properties(${platform}.notices PROPERTIES LABELS ${platform})
  intro_platform_get(${platform} CURRENT_RUNTIME current)
  if(current)
    add_test(NAME ${platform}.current-runtime COMMAND ${Python3_EXECUTABLE} "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/current_runtime.py"
                                                      "${PROJECT_SOURCE_DIR}/packaging" "${build_dir}/intro-manifest.json")
    set_tests_properties(${platform}.current-runtime PROPERTIES LABELS ${platform})
  endif()
endfunction()

# Whether the npm packages NEEDS needs, of those tests/npm-tools/package.json
# pins, are in INTRO_NPM_TOOLS, where .ci/install-npm-tools puts them; where
# one is not, intro_missing(NEEDS) names those missing and OUT is false.
function(intro_npm_tools needs out)
  set(missing "")
  foreach(npm IN LISTS ARGN)
    if(NOT EXISTS "${INTRO_NPM_TOOLS}/node_modules/${npm}/package.json")
      list(APPEND missing "${npm}")
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
  if(missing)
    list(JOIN missing ", " missing)
    intro_missing("${needs}" "${missing} not found in ${INTRO_NPM_TOOLS} (npm: .ci/install-npm-tools)")
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# PLATFORM.page.ENGINE: the web page PAGE, which the build tree of MANIFEST
# made, opened under NODE in each of the engines of INTRO_PAGE_ENGINES
# (cmake/platforms.cmake): Chromium and Firefox
# ESR, driven by puppeteer-core, and WebKitGTK's MiniBrowser, by its
# WebDriver under xvfb-run and selenium-webdriver. Each runs in a network
# namespace of its own, bubblewrap's, so that no other user of the machine
# can reach a browser's driver, its page's web host or its display.
# PLATFORM.page-html: the Nu Html Checker finds no error or warning in it. An engine
# whose browser is missing is left out, with the package to install. LABELS,
# the tests' labels.
function(intro_add_page_test platform page manifest node labels)
  intro_npm_tools("the web page's tests" found puppeteer-core selenium-webdriver axe-core vnu-jar)
  if(NOT found)
    return()
  endif()
  find_program(INTRO_BWRAP bwrap)
  set(apart "${INTRO_BWRAP}" --dev-bind / / --unshare-net --die-with-parent --)
  if(INTRO_BWRAP)
    execute_process(COMMAND ${apart} true RESULT_VARIABLE apart_status ERROR_VARIABLE apart_error)
  endif()
  if(NOT INTRO_BWRAP)
    intro_missing("the web page's tests" "bwrap not found (Debian: bubblewrap)")
    return()
  elseif(NOT apart_status EQUAL 0)
    string(STRIP "${apart_error}" apart_error)
    intro_missing("the web page's tests" "bwrap cannot make a network namespace here: ${apart_error}")
    return()
  endif()
  find_program(INTRO_XVFB_RUN xvfb-run)
  find_program(INTRO_XAUTH xauth)
  find_program(INTRO_JAVA java)
  set(rest "${page}" "${manifest}" "${lf_fixture}" "${CMAKE_CURRENT_BINARY_DIR}/page-screenshots")
  foreach(engine IN LISTS INTRO_PAGE_ENGINES)
    string(REPLACE ":" ";" engine "${engine}")
    list(GET engine 0 name)
    list(GET engine 1 program)
    list(GET engine 2 package)
    find_program(INTRO_BROWSER_${name} ${program})
    set(wrapper ${apart})
    if(name STREQUAL "webkit")
      list(APPEND wrapper "${INTRO_XVFB_RUN}" -a)
      if(NOT INTRO_XVFB_RUN OR NOT INTRO_XAUTH)
        intro_missing("the web page's test in ${name}" "xvfb-run or xauth not found (Debian: xvfb, xauth)")
        continue()
      endif()
    endif()
    if(NOT INTRO_BROWSER_${name})
      intro_missing("the web page's test in ${name}" "${program} not found (Debian: ${package})")
      continue()
    endif()
    add_test(NAME ${platform}.page.${name}
             COMMAND ${wrapper} "${node}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/page/page_test.cjs" ${name}
                     "${INTRO_NPM_TOOLS}" "${INTRO_BROWSER_${name}}" ${rest})
    set_tests_properties(${platform}.page.${name} PROPERTIES LABELS "${labels}" TIMEOUT 180 ${INTRO_AFTER_FIXTURES})
  endforeach()
  if(NOT INTRO_JAVA)
    intro_missing("the web page's HTML check" "java not found (Debian: default-jre-headless)")
  else()
    add_test(NAME ${platform}.page-html COMMAND "${INTRO_JAVA}" -jar
                                                "${INTRO_NPM_TOOLS}/node_modules/vnu-jar/build/dist/vnu.jar" --Werror "${page}")
    set_tests_properties(${platform}.page-html PROPERTIES LABELS "${labels}" TIMEOUT 120)
  endif()
endfunction()

# PREFIX.install: the package installs and is purged in a throwaway root,
# its scripts run as root of a user namespace with no capability, where the
# machine is read-only; appended to the list OUT.
function(intro_add_install_test prefix manifest packages work out)
  find_program(INTRO_BWRAP bwrap)
  find_program(INTRO_MAN man)
  if(INTRO_BWRAP)
    # As the test makes it: a fresh /dev holds the /dev/shm that faketime,
    # preloaded by reprotest's time variation, writes.
    execute_process(COMMAND "${INTRO_BWRAP}" --unshare-all --unshare-user --uid 0 --gid 0 --cap-drop ALL --ro-bind / /
                            --dev /dev --proc /proc true RESULT_VARIABLE walled ERROR_VARIABLE walled_error)
  endif()
  set(needs "the release's test of installing its packages")
  if(NOT INTRO_BWRAP OR NOT INTRO_MAN)
    intro_missing("${needs}" "bwrap or man not found (Debian: bubblewrap, man-db)")
  elseif(NOT walled EQUAL 0)
    string(STRIP "${walled_error}" walled_error)
    intro_missing("${needs}" "bwrap cannot make a user namespace here: ${walled_error}")
  else()
    add_test(NAME ${prefix}.install COMMAND ${Python3_EXECUTABLE} "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/release_files.py"
                                            install "${manifest}" "${packages}" "${work}")
    set(${out} ${${out}} ${prefix}.install PARENT_SCOPE)
  endif()
endfunction()

# PLATFORM.release-files.*, labelled release-files and PLATFORM: the files
# the release packed for the platform of the release plan PLAN, whose build
# tree's manifest is MANIFEST, in packages/ of this tree (tests/release_files.py), unpacked
# afresh (.unpack, which the others need): what the archive (.archive) and
# the package (.deb, beside the native platform's) hold, lintian on the
# package, the package's install and purge in a throwaway root (.install),
# CycloneDX's validator on every bill of materials (.sbom), and the
# executable of each, run with the words RUN (and the fixtures FIXTURES
# they need), which must print FIXTURE (.prints, .deb-prints); for WASI, the
# module run as the README says, and the page in every engine. With this
# tree's own platform, release-files.addresses: no file of the release
# carries the commit's addresses.
function(intro_add_release_files_tests platform plan manifest run fixture fixtures)
  if(NOT INTRO_TEST_RELEASE_FILES)
    return()
  endif()
  set(packages "${PROJECT_BINARY_DIR}/packages")
  set(work "${CMAKE_CURRENT_BINARY_DIR}/release-files/${platform}")
  set(script ${Python3_EXECUTABLE} "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/release_files.py")
  set(prefix ${platform}.release-files)
  add_test(NAME ${prefix}.unpack COMMAND ${script} unpack "${manifest}" "${packages}" "${work}")
  add_test(NAME ${prefix}.archive COMMAND ${script} archive "${manifest}" "${packages}" "${work}" "${PROJECT_SOURCE_DIR}")
  set(tests ${prefix}.unpack ${prefix}.archive ${prefix}.prints)
  string(JSON executable GET "${plan}" executable archive)
  string(JSON system GET "${plan}" system)
  string(JSON deb GET "${plan}" deb)
  if(system STREQUAL "WASI")
    add_test(NAME ${prefix}.prints COMMAND ${script} prints "${fixture}" --readme "${PROJECT_SOURCE_DIR}/README.md" --cwd
                                           "${work}/archive")
    list(GET run 0 node)
    string(JSON page GET "${plan}" page)
    intro_add_page_test(${platform} "${packages}/${page}" "${manifest}" "${node}" "release-files;${platform}")
  else()
    add_test(NAME ${prefix}.prints COMMAND ${script} prints "${fixture}" ${run} "${work}/archive/${executable}")
  endif()
  set(boms "")
  string(JSON count LENGTH "${plan}" boms)
  foreach(index RANGE 1 ${count})
    math(EXPR index "${index} - 1")
    string(JSON bom GET "${plan}" boms ${index})
    list(APPEND boms "${packages}/${bom}")
  endforeach()
  string(JSON top GET "${plan}" archive_top)
  string(JSON bom GET "${plan}" bom)
  list(APPEND boms "${work}/archive/${top}/${bom}")
  if(deb)
    string(JSON in_deb GET "${plan}" executable deb)
    list(APPEND boms "${work}/deb/usr/share/doc/${PROJECT_NAME}/${bom}")
    string(JSON reference GET "${INTRO_PLAN}" deb)
    add_test(NAME ${prefix}.deb COMMAND ${script} deb "${manifest}" "${packages}" "${work}" "${PROJECT_SOURCE_DIR}"
                                        "${reference}")
    add_test(NAME ${prefix}.deb-prints COMMAND ${script} prints "${fixture}" ${run} "${work}/deb/${in_deb}")
    find_program(INTRO_LINTIAN lintian)
    if(NOT INTRO_LINTIAN)
      intro_missing("the release's lintian test" "lintian not found (Debian: lintian)")
    else()
      add_test(NAME ${prefix}.lintian COMMAND ${INTRO_LINTIAN} --fail-on error,warning --info "${packages}/${deb}")
      list(APPEND tests ${prefix}.lintian)
    endif()
    list(APPEND tests ${prefix}.deb ${prefix}.deb-prints)
    intro_add_install_test(${prefix} "${manifest}" "${packages}" "${work}" tests)
  endif()
  if(platform STREQUAL INTRO_PLATFORM)
    add_test(NAME release-files.addresses COMMAND ${script} addresses "${manifest}" "${packages}"
                                                  "${PROJECT_SOURCE_DIR}")
    set_tests_properties(release-files.addresses PROPERTIES LABELS release-files SKIP_RETURN_CODE 77 TIMEOUT 300)
  endif()
  intro_npm_tools("the release's test of its bills of materials" found @cyclonedx/cyclonedx-library ajv ajv-formats
                  ajv-formats-draft2019 packageurl-js spdx-expression-parse)
  find_program(INTRO_NODE NAMES node nodejs)
  if(found AND INTRO_NODE)
    add_test(NAME ${prefix}.sbom COMMAND ${INTRO_NODE} "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/validate-sbom.cjs"
                                         "${INTRO_NPM_TOOLS}" ${boms})
    list(APPEND tests ${prefix}.sbom)
  endif()
  set_tests_properties(${tests} PROPERTIES LABELS "release-files;${platform}" TIMEOUT 300)
  set_tests_properties(${prefix}.unpack PROPERTIES FIXTURES_SETUP release-files-${platform})
  list(REMOVE_ITEM tests ${prefix}.unpack)
  set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED "release-files-${platform};${fixtures};fixtures")
  set_tests_properties(${prefix}.prints PROPERTIES ${INTRO_FIXTURES_SKIP})
  if(deb)
    set_tests_properties(${prefix}.deb-prints PROPERTIES ${INTRO_FIXTURES_SKIP})
  endif()
endfunction()

# Sets RUNNER to the words that run PLATFORM's executable here, under env
# where its entry gives it an environment, and ALSO_RUN to another run's name
# and words, where it asks for one.
function(intro_platform_runner platform)
  foreach(field IN ITEMS RUNNER_ARGS RUNNER_ENV ALSO_RUN)
    intro_platform_get(${platform} ${field} ${field})
  endforeach()
  # By its full path: the tests start the runner's first word with execv.
  find_program(INTRO_ENV env REQUIRED)
  set(program "${INTRO_RUNNER_${platform}}" ${RUNNER_ARGS})
  set(runner ${program})
  if(RUNNER_ENV)
    set(runner ${INTRO_ENV} ${RUNNER_ENV} ${program})
  endif()
  if(ALSO_RUN)
    # env sets its variables in order, so the run's own come last and win.
    list(POP_FRONT ALSO_RUN name)
    set(ALSO_RUN ${name} ${INTRO_ENV} ${RUNNER_ENV} ${ALSO_RUN} ${program})
  endif()
  set(RUNNER "${runner}" PARENT_SCOPE)
  set(ALSO_RUN "${ALSO_RUN}" PARENT_SCOPE)
endfunction()

function(intro_add_platform_tests platform)
  foreach(property SYSTEM BUILD_DIR PLAN)
    get_target_property(${property} intro-${platform} INTRO_${property})
  endforeach()
  intro_platform_runner(${platform})
  string(JSON EXECUTABLE GET "${PLAN}" executable archive)
  set(EXECUTABLE "${BUILD_DIR}/layouts/archive/${EXECUTABLE}")
  string(JSON PAGE GET "${PLAN}" page)
  if(PAGE)
    set(PAGE "${BUILD_DIR}/layouts/page/${PAGE}")
  endif()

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
    intro_add_notices_tests(${platform} "${BUILD_DIR}")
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
  # The page its build installed; the release's tests open the page packed.
  list(GET RUNNER 0 node)
  if(PAGE AND NOT INTRO_TEST_RELEASE_FILES)
    intro_add_page_test(${platform} "${PAGE}" "${BUILD_DIR}/intro-manifest.json" "${node}" ${platform})
  endif()
  intro_add_release_files_tests(${platform} "${PLAN}" "${BUILD_DIR}/intro-manifest.json" "${launcher}" "${fixture}"
                                "${fixtures}")
  intro_system_leave_out("${SYSTEM}" leave_out)
  intro_platform_get(${platform} LEAVE_OUT pairs)
  while(pairs)
    list(POP_FRONT pairs pattern reason)
    list(APPEND leave_out "${pattern}")
  endwhile()
  list(JOIN leave_out ":" leave_out)
  list(TRANSFORM launcher PREPEND "--launcher=")

  # A Windows platform's Wine prefix waits for the fixtures' comparison itself.
  if(NOT fixtures)
    set(fixtures fixtures)
  endif()
  set(properties LABELS ${platform} TIMEOUT 300 ${INTRO_FIXTURES_SKIP} FIXTURES_REQUIRED ${fixtures})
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
