# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_write_manifest(TARGET)
#
# Describes this build tree, once, for packaging: writes intro-manifest.json
# in it, which packaging/release.py reads to make the tree's archive and
# Debian package (and, for a native Linux tree, the whole release, with the
# cross-built trees it names). Every setting reaches packaging this way.
#
#   name, version, description, authors, copyright_years, release_date
#                  the project, as CMakeLists.txt and CHANGELOG.md give it
#   platform, system, debian_arch, cross_compiled
#                  what the tree builds for; debian_arch is empty where it has
#                  no .deb
#   source_dir, build_dir, cmake
#                  where it comes from, and the cmake that installs from it
#   executable, static
#                  TARGET's file, and whether it is linked statically
#   map, notices, notices_data, notices_missing
#                  cmake/Notices.cmake's files, or what is missing to make them
#   man_page       the manual page as configured
#   documents      the documents every archive carries (README.md and so on)
#   maintainer, maintainer_placeholder
#                  who the Debian package names, and the name of nobody
#   cross          for a native Linux tree, each cross-built platform:
#                  {platform, manifest, missing, runner}

# Sets OUT to VALUE as a JSON string, quotes included.
function(intro_json_string value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

# Sets OUT to the CMake list VALUES as a JSON array of strings.
function(intro_json_array values out)
  set(items "")
  foreach(value IN LISTS values)
    intro_json_string("${value}" item)
    list(APPEND items "${item}")
  endforeach()
  list(JOIN items ", " items)
  set(${out} "[${items}]" PARENT_SCOPE)
endfunction()

function(intro_write_manifest target)
  set(fields "")
  macro(field key value)
    intro_json_string("${value}" json)
    list(APPEND fields "  \"${key}\": ${json}")
  endmacro()
  field(name "${PROJECT_NAME}")
  field(version "${PROJECT_VERSION}")
  field(description "${PROJECT_DESCRIPTION}")
  field(authors "${INTRO_AUTHORS}")
  field(copyright_years "${INTRO_COPYRIGHT_YEARS}")
  field(release_date "${INTRO_RELEASE_DATE}")
  field(platform "${INTRO_PLATFORM}")
  field(system "${CMAKE_SYSTEM_NAME}")
  field(debian_arch "${INTRO_DEBIAN_ARCH}")
  field(source_dir "${PROJECT_SOURCE_DIR}")
  field(build_dir "${PROJECT_BINARY_DIR}")
  field(cmake "${CMAKE_COMMAND}")
  field(executable "$<TARGET_FILE:${target}>")
  field(map "${INTRO_LINK_MAP}")
  field(notices "${INTRO_NOTICES}")
  field(notices_data "${INTRO_NOTICES_DATA}")
  field(notices_missing "${INTRO_NOTICES_MISSING}")
  field(man_page "${INTRO_MAN_PAGE}")
  set(documents ${intro_docs})
  list(TRANSFORM documents PREPEND "${PROJECT_SOURCE_DIR}/")
  intro_json_array("${documents}" json)
  list(APPEND fields "  \"documents\": ${json}")
  field(maintainer "${INTRO_MAINTAINER}")
  field(maintainer_placeholder "${INTRO_MAINTAINER_PLACEHOLDER}")
  if(CMAKE_CROSSCOMPILING)
    list(APPEND fields "  \"cross_compiled\": true")
  else()
    list(APPEND fields "  \"cross_compiled\": false")
  endif()
  if(INTRO_STATIC AND NOT INTRO_SANITIZERS)
    list(APPEND fields "  \"static\": true")
  else()
    list(APPEND fields "  \"static\": false")
  endif()

  set(cross "")
  foreach(platform IN LISTS INTRO_CROSS_BUILT)
    set(entry "")
    intro_json_string("${platform}" json)
    list(APPEND entry "\"platform\": ${json}")
    foreach(property MANIFEST MISSING)
      get_target_property(value intro-${platform} INTRO_${property})
      if(NOT value)
        set(value "")
      endif()
      string(TOLOWER "${property}" key)
      intro_json_string("${value}" json)
      list(APPEND entry "\"${key}\": ${json}")
    endforeach()
    get_target_property(runner intro-${platform} INTRO_RUNNER)
    if(NOT runner)
      set(runner "")
    endif()
    intro_json_array("${runner}" json)
    list(APPEND entry "\"runner\": ${json}")
    list(JOIN entry ", " entry)
    list(APPEND cross "    {${entry}}")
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
