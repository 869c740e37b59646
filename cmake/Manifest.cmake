# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_write_manifest(TARGET)
#
# Describes this build tree, once, for packaging/: writes intro-manifest.json
# in it, which notices.py reads to write the notices and release.py to pack
# the tree's layouts (and, for a native Linux tree, the whole release, with
# the cross-built trees it names). Every setting reaches packaging this way.
#
#   name, version, authors, copyright_years, copyright
#                  the project, as CMakeLists.txt gives it, and its copyright
#                  line
#   platform, system, debian_arch, cross_compiled, current_runtime
#                  what the tree builds for; debian_arch is empty where it has
#                  no .deb; current_runtime, whether its entry asks for
#                  Debian's current glibc and GCC runtime
#   strict, static whether INTRO_STRICT is on, and the executable is static
#   source_dir, build_dir
#   plan           the platform's release plan (cmake/ReleasePlan.cmake):
#                  {system, archive, archive_top, format, deb, page, boms,
#                  executable: {archive, deb}}, its release files' names and
#                  the executable's path in each layout
#   layouts, archive_layout, deb_layout, page
#                  cmake/Layouts.cmake's layouts, the archive's folder and
#                  the package's root there (or empty), and the web page
#                  its layouts hold (WASI), or empty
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
  # Nor is a ";" left to split the list of fields the string goes in.
  string(REPLACE ";" "\\u003b" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

# intro_manifest_field(KEY VALUE) and intro_manifest_flag(KEY VARIABLE)
# append to the list fields the field KEY, the string VALUE or the truth of
# the variable VARIABLE. Functions, not macros: a macro would put the value
# in its body as text, where CMake would read ${...}, $ENV{...} or a
# backslash in it once more.
function(intro_manifest_field key value)
  intro_json_string("${value}" json)
  list(APPEND fields "  \"${key}\": ${json}")
  set(fields "${fields}" PARENT_SCOPE)
endfunction()
function(intro_manifest_flag key variable)
  if(${variable})
    list(APPEND fields "  \"${key}\": true")
  else()
    list(APPEND fields "  \"${key}\": false")
  endif()
  set(fields "${fields}" PARENT_SCOPE)
endfunction()

function(intro_write_manifest target)
  set(fields "")
  intro_manifest_field(name "${PROJECT_NAME}")
  intro_manifest_field(version "${PROJECT_VERSION}")
  intro_manifest_field(authors "${INTRO_AUTHORS}")
  intro_manifest_field(copyright_years "${INTRO_COPYRIGHT_YEARS}")
  intro_manifest_field(copyright "${INTRO_COPYRIGHT}")
  intro_manifest_field(description "${PROJECT_DESCRIPTION}")
  intro_manifest_field(licence "${INTRO_LICENCE}")
  intro_manifest_field(platform "${INTRO_PLATFORM}")
  intro_manifest_field(system "${CMAKE_SYSTEM_NAME}")
  intro_manifest_field(debian_arch "${INTRO_DEBIAN_ARCH}")
  intro_manifest_flag(cross_compiled CMAKE_CROSSCOMPILING)
  intro_manifest_flag(current_runtime INTRO_CURRENT_RUNTIME)
  intro_manifest_flag(strict INTRO_STRICT)
  if(INTRO_STATIC AND NOT INTRO_SANITIZERS)
    intro_manifest_flag(static ON)
  else()
    intro_manifest_flag(static OFF)
  endif()
  intro_manifest_field(source_dir "${PROJECT_SOURCE_DIR}")
  intro_manifest_field(build_dir "${PROJECT_BINARY_DIR}")
  set(plan "")
  foreach(key IN ITEMS system archive archive_top format deb page)
    string(TOUPPER "${key}" upper)
    intro_json_string("${INTRO_PLAN_${upper}}" json)
    list(APPEND plan "\"${key}\": ${json}")
  endforeach()
  set(boms "")
  foreach(bom IN LISTS INTRO_PLAN_BOMS)
    intro_json_string("${bom}" json)
    list(APPEND boms "${json}")
  endforeach()
  list(JOIN boms ", " boms)
  intro_json_string("${INTRO_PLAN_EXECUTABLE}" in_archive)
  intro_json_string("${INTRO_PLAN_DEB_EXECUTABLE}" in_deb)
  list(APPEND plan "\"boms\": [${boms}]" "\"executable\": {\"archive\": ${in_archive}, \"deb\": ${in_deb}}")
  list(JOIN plan ", " plan)
  list(APPEND fields "  \"plan\": {${plan}}")
  intro_manifest_field(layouts "${INTRO_LAYOUTS}")
  intro_manifest_field(archive_layout "${INTRO_LAYOUTS}/archive/${INTRO_PLAN_ARCHIVE_TOP}")
  if(INTRO_PLAN_DEB)
    intro_manifest_field(deb_layout "${INTRO_LAYOUTS}/deb")
  else()
    intro_manifest_field(deb_layout "")
  endif()
  intro_manifest_field(page "${INTRO_PAGE}")
  intro_manifest_field(map "${INTRO_LINK_MAP}")
  intro_manifest_field(notices "${INTRO_NOTICES}")
  intro_manifest_field(sbom "${INTRO_SBOM}")
  intro_manifest_field(link_inputs "${INTRO_LINK_INPUTS}")
  intro_manifest_field(relink_command "${INTRO_RELINK_COMMAND}")
  intro_manifest_field(notices_missing "${INTRO_NOTICES_MISSING}")
  intro_manifest_field(compiler "${CMAKE_CXX_COMPILER}")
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
  intro_manifest_field(maintainer "${INTRO_MAINTAINER}")
  intro_manifest_field(maintainer_placeholder "${INTRO_MAINTAINER_PLACEHOLDER}")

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
