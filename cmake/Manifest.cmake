# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_write_manifest(TARGET)
#
# Describes this build tree, once, for packaging/: writes intro-manifest.json
# in it, which notices.py reads to write the notices and release.py to pack
# the tree's layouts (and, for a native Linux tree, the whole release, with
# the cross-built trees it names). Every setting reaches packaging this way.
#
#   name, version, authors, copyright_years
#                  the project, as CMakeLists.txt gives it
#   platform, system, debian_arch, cross_compiled, current_runtime
#                  what the tree builds for; debian_arch is empty where it has
#                  no .deb; current_runtime, whether its entry asks for
#                  Debian's current glibc and GCC runtime
#   strict, static whether INTRO_STRICT is on, and the executable is static
#   source_dir, build_dir
#   layouts, archive_top, archive
#                  cmake/Layouts.cmake's layouts, the archive's folder, and
#                  its format (zip or tar.gz)
#   executable     TARGET's file name
#   page           the web page its layouts hold (WASI), or empty
#   description, licence
#                  what the program is, and its licence as SPDX names it
#   map, notices, sbom, link_inputs, relink_command, notices_missing
#                  cmake/Notices.cmake's files and settings, or what is
#                  missing to make them
#   compiler, compiler_flags
#                  the C++ compiler, and the flags that name its target and
#                  sysroot where the toolchain file sets them, with which a
#                  test also builds the source alone (tests/source_alone.cmake)
#   tools          the programs whose output lands in the release files
#                  (compiler, linker, strip, resource compiler, cmake,
#                  python), for the release's build information
#   maintainer, maintainer_placeholder
#                  who the Debian package names, and the name of nobody
#   cross          for a native Linux tree, each platform it cross-builds:
#                  {platform, manifest, missing}; missing says what keeps it
#                  from being built and tested here, or is empty

# Sets OUT to VALUE as a JSON string, quotes included.
function(intro_json_string value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

function(intro_write_manifest target)
  set(fields "")
  macro(field key value)
    intro_json_string("${value}" json)
    list(APPEND fields "  \"${key}\": ${json}")
  endmacro()
  macro(flag key value)
    if(${value})
      list(APPEND fields "  \"${key}\": true")
    else()
      list(APPEND fields "  \"${key}\": false")
    endif()
  endmacro()
  field(name "${PROJECT_NAME}")
  field(version "${PROJECT_VERSION}")
  field(authors "${INTRO_AUTHORS}")
  field(copyright_years "${INTRO_COPYRIGHT_YEARS}")
  field(description "${PROJECT_DESCRIPTION}")
  field(licence "${INTRO_LICENCE}")
  field(platform "${INTRO_PLATFORM}")
  field(system "${CMAKE_SYSTEM_NAME}")
  field(debian_arch "${INTRO_DEBIAN_ARCH}")
  flag(cross_compiled CMAKE_CROSSCOMPILING)
  flag(current_runtime INTRO_CURRENT_RUNTIME)
  flag(strict INTRO_STRICT)
  if(INTRO_STATIC AND NOT INTRO_SANITIZERS)
    flag(static ON)
  else()
    flag(static OFF)
  endif()
  field(source_dir "${PROJECT_SOURCE_DIR}")
  field(build_dir "${PROJECT_BINARY_DIR}")
  field(layouts "${INTRO_LAYOUTS}")
  field(archive_top "${INTRO_ARCHIVE_TOP}")
  field(archive "${INTRO_ARCHIVE}")
  field(executable "$<TARGET_FILE_NAME:${target}>")
  field(page "${INTRO_PAGE}")
  field(map "${INTRO_LINK_MAP}")
  field(notices "${INTRO_NOTICES}")
  field(sbom "${INTRO_SBOM}")
  field(link_inputs "${INTRO_LINK_INPUTS}")
  field(relink_command "${INTRO_RELINK_COMMAND}")
  field(notices_missing "${INTRO_NOTICES_MISSING}")
  field(compiler "${CMAKE_CXX_COMPILER}")
  set(flags "")
  if(CMAKE_CXX_COMPILER_TARGET)
    list(APPEND flags "\"--target=${CMAKE_CXX_COMPILER_TARGET}\"")
  endif()
  if(CMAKE_SYSROOT)
    list(APPEND flags "\"--sysroot=${CMAKE_SYSROOT}\"")
  endif()
  list(JOIN flags ", " flags)
  list(APPEND fields "  \"compiler_flags\": [${flags}]")
  set(tools "")
  foreach(tool IN ITEMS "${CMAKE_CXX_COMPILER}" "${CMAKE_LINKER}" "${CMAKE_STRIP}" "${CMAKE_RC_COMPILER}"
                        "${CMAKE_COMMAND}" "${Python3_EXECUTABLE}")
    if(tool)
      intro_json_string("${tool}" json)
      list(APPEND tools "${json}")
    endif()
  endforeach()
  list(JOIN tools ", " tools)
  list(APPEND fields "  \"tools\": [${tools}]")
  field(maintainer "${INTRO_MAINTAINER}")
  field(maintainer_placeholder "${INTRO_MAINTAINER_PLACEHOLDER}")

  set(cross "")
  get_property(cross_platforms GLOBAL PROPERTY INTRO_CROSS_PLATFORMS_CHOSEN)
  foreach(platform IN LISTS cross_platforms)
    get_property(manifest GLOBAL PROPERTY INTRO_CROSS_${platform}_MANIFEST)
    get_property(missing GLOBAL PROPERTY INTRO_CROSS_${platform}_MISSING)
    intro_json_string("${platform}" platform)
    intro_json_string("${manifest}" manifest)
    intro_json_string("${missing}" missing)
    list(APPEND cross "    {\"platform\": ${platform}, \"manifest\": ${manifest}, \"missing\": ${missing}}")
  endforeach()
  list(JOIN cross ",\n" cross)
  if(cross)
    list(APPEND fields "  \"cross\": [\n${cross}\n  ]")
  else()
    list(APPEND fields "  \"cross\": []")
  endif()

  list(JOIN fields ",\n" fields)
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/intro-manifest.json" CONTENT "{\n${fields}\n}\n")
endfunction()
