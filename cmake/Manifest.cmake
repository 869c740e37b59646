# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_write_manifest() describes this build tree, once, for packaging/ and
# the tests, in intro-manifest.json: every setting reaches packaging this
# way, each field named below beside the variable it holds.

# No ";" is left to split the list the string goes in.
function(intro_json_string value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  string(REPLACE ";" "\\u003b" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

function(intro_json_list out)
  set(items "")
  foreach(item IN LISTS ARGN)
    intro_json_string("${item}" json)
    list(APPEND items "${json}")
  endforeach()
  list(JOIN items ", " items)
  set(${out} "[${items}]" PARENT_SCOPE)
endfunction()

function(intro_write_manifest)
  set(fields "")
  # Each value read once and never expanded again, so that ${...} or a
  # backslash in a setting reaches packaging as it was given.
  foreach(
    pair IN
    ITEMS name=PROJECT_NAME version=PROJECT_VERSION authors=INTRO_AUTHORS copyright_years=INTRO_COPYRIGHT_YEARS
          copyright=INTRO_COPYRIGHT description=PROJECT_DESCRIPTION licence=INTRO_LICENCE platform=INTRO_PLATFORM
          debian_arch=INTRO_DEBIAN_ARCH source_dir=PROJECT_SOURCE_DIR
          build_dir=PROJECT_BINARY_DIR layouts=INTRO_LAYOUTS archive_layout=INTRO_ARCHIVE_LAYOUT
          deb_layout=INTRO_DEB_LAYOUT page=INTRO_PAGE map=INTRO_LINK_MAP notices=INTRO_NOTICES sbom=INTRO_SBOM
          link_inputs=INTRO_LINK_INPUTS relink_command=INTRO_RELINK_COMMAND notices_missing=INTRO_NOTICES_MISSING
          compiler=CMAKE_CXX_COMPILER maintainer=INTRO_MAINTAINER maintainer_placeholder=INTRO_MAINTAINER_PLACEHOLDER)
    string(REGEX MATCH "^([a-z_]+)=(.*)$" pair "${pair}")
    intro_json_string("${${CMAKE_MATCH_2}}" json)
    list(APPEND fields "\"${CMAKE_MATCH_1}\": ${json}")
  endforeach()
  set(static false)
  if(INTRO_STATIC AND NOT INTRO_SANITIZERS)
    set(static true)
  endif()
  list(APPEND fields "\"strict\": $<IF:$<BOOL:${INTRO_STRICT}>,true,false>" "\"static\": ${static}")
  list(APPEND fields "\"plan\": ${INTRO_PLAN}" "\"changelog\": ${INTRO_CHANGELOG}")

  set(flags "")
  if(CMAKE_CXX_COMPILER_TARGET)
    list(APPEND flags "--target=${CMAKE_CXX_COMPILER_TARGET}")
  endif()
  if(CMAKE_SYSROOT)
    list(APPEND flags "--sysroot=${CMAKE_SYSROOT}")
  endif()
  intro_json_list(flags ${flags})
  list(APPEND fields "\"compiler_flags\": ${flags}")
  set(tools "")
  foreach(tool IN ITEMS CMAKE_CXX_COMPILER CMAKE_LINKER CMAKE_STRIP CMAKE_RC_COMPILER CMAKE_COMMAND Python3_EXECUTABLE
                        INTRO_WASM_OPT INTRO_WASM_CTOR_EVAL)
    if(${tool})
      list(APPEND tools "${${tool}}")
    endif()
  endforeach()
  intro_json_list(tools ${tools})
  list(APPEND fields "\"tools\": ${tools}")
  intro_build_depends(depends)
  intro_json_list(depends ${depends} ${INTRO_RELEASE_READS_IF_INSTALLED})
  list(APPEND fields "\"build_depends\": ${depends}")

  set(cross "")
  get_property(cross_platforms GLOBAL PROPERTY INTRO_CROSS_PLATFORMS_CHOSEN)
  foreach(platform IN LISTS cross_platforms)
    get_property(manifest GLOBAL PROPERTY INTRO_CROSS_${platform}_MANIFEST)
    get_property(missing GLOBAL PROPERTY INTRO_CROSS_${platform}_MISSING)
    intro_json_string("${manifest}" manifest)
    intro_json_string("${missing}" missing)
    list(APPEND cross "\n    {\"platform\": \"${platform}\", \"manifest\": ${manifest}, \"missing\": ${missing}}")
  endforeach()
  list(JOIN cross "," cross)
  list(APPEND fields "\"cross\": [${cross}]")

  list(JOIN fields ",\n  " fields)
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/intro-manifest.json" CONTENT "{\n  ${fields}\n}\n")
endfunction()
