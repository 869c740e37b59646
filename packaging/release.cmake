# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Makes the release files in OUTPUT_DIR from the build trees in TREES (the
# native one first, then the cross-built ones), each built and tested:
#
#   NAME-VERSION-TARGET.tar.gz    for each Linux tree: the executable, the man
#                                 page and the documents
#   NAME-VERSION-TARGET.zip       for each Windows tree: the same, but the page
#   NAME_VERSION_ARCH.deb         for each Linux tree: the Debian package
#   NAME-VERSION.tar.gz           the source
#   SHA256SUMS                    their checksums, for `sha256sum -c`
#
# Each tree describes itself in its release-settings.cmake. Every archive
# holds the tree's THIRD-PARTY-NOTICES.txt, checked first against the link map
# it was made from. MISSING, where set, says what the release needs but the
# build does not have.
#
# Every file depends only on the source: each time stamp in them is
# SOURCE_DATE_EPOCH where it is set, else the time of the commit built, else,
# in a source tree that is not a git work tree, the time the source archive it
# came from recorded in .source-date-epoch.
#
# Run by the `release` target, which passes the variables used below.
cmake_minimum_required(VERSION 3.25)

foreach(variable SOURCE_DIR NAME VERSION BUILD_DIR TREES OUTPUT_DIR STAGE_DIR PYTHON)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "release.cmake: ${variable} is not set")
  endif()
endforeach()
foreach(tree IN LISTS TREES)
  include("${tree}/release-settings.cmake")
  if(TREE_NOTICES_MISSING)
    message(FATAL_ERROR "Every release file carries the third-party notices of its executable, which could not "
                        "be made for ${TREE_TARGET}: ${TREE_NOTICES_MISSING} not found. Install it and configure "
                        "again.")
  endif()
endforeach()
if(MISSING)
  message(FATAL_ERROR "The release holds what this tree cannot make: ${MISSING}. Install what is missing and "
                      "configure again")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")

# The source tree is a work tree of its own only if git says its top is here:
# an unpacked source archive may sit inside some other repository.
set(in_git OFF)
find_program(GIT git)
if(GIT)
  execute_process(
    COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
    RESULT_VARIABLE result
    OUTPUT_VARIABLE top
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(result EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" here)
    if(top STREQUAL here)
      set(in_git ON)
    endif()
  endif()
endif()

set(epoch_file .source-date-epoch)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(epoch_from "SOURCE_DATE_EPOCH")
elseif(in_git)
  execute_process(
    COMMAND "${GIT}" -C "${SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE epoch
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(epoch_from "the time of the last commit")
elseif(EXISTS "${SOURCE_DIR}/${epoch_file}")
  file(READ "${SOURCE_DIR}/${epoch_file}" epoch)
  string(STRIP "${epoch}" epoch)
  set(epoch_from "${epoch_file}")
else()
  message(FATAL_ERROR "No time to give the release files: set SOURCE_DATE_EPOCH, or release from a git work tree "
                      "or an unpacked source archive")
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "The release time from ${epoch_from} is not a number of seconds: \"${epoch}\"")
endif()
# The Debian package is dated by it too.
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
string(TIMESTAMP date "%Y-%m-%d %H:%M:%S UTC" UTC)
message(STATUS "Release time: ${date} (${epoch}), from ${epoch_from}")

file(REMOVE_RECURSE "${OUTPUT_DIR}" "${STAGE_DIR}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}" "${STAGE_DIR}")

function(pack archive directory)
  run("${PYTHON}" "${SOURCE_DIR}/packaging/archive.py" --mtime "${epoch}" "${OUTPUT_DIR}/${archive}" "${directory}")
endfunction()

# Each tree's archive, a top folder named as the archive, laid out as the
# components Runtime, Man (Linux only) and Archive install it, stripped, and,
# for Linux, its Debian package. MinGW's strip writes SOURCE_DATE_EPOCH into
# the PE header; 0 leaves it as the linker did, with no time, and as the
# Windows tests ran it. ELF's strip records no time.
foreach(tree IN LISTS TREES)
  include("${tree}/release-settings.cmake")
  run("${PYTHON}" "${SOURCE_DIR}/packaging/notices.py" check "${TREE_MAP}" --build-dir "${tree}" --notices
      "${TREE_NOTICES}")
  if(TREE_SYSTEM STREQUAL "Windows")
    set(archive "${NAME}-${VERSION}-${TREE_TARGET}.zip")
  else()
    set(archive "${NAME}-${VERSION}-${TREE_TARGET}.tar.gz")
  endif()
  string(REGEX REPLACE "\\.(tar\\.gz|zip)$" "" top "${archive}")
  foreach(component Runtime Man Archive)
    run("${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=0 "${CMAKE_COMMAND}" --install "${tree}" --strip
        --component ${component} --prefix "${STAGE_DIR}/${top}")
  endforeach()
  pack("${archive}" "${STAGE_DIR}/${top}")
  if(TREE_DEB_SETTINGS)
    run("${CMAKE_COMMAND}" "-DSETTINGS=${TREE_DEB_SETTINGS}" "-DOUTPUT_DIR=${OUTPUT_DIR}" -P
        "${SOURCE_DIR}/packaging/deb.cmake")
  endif()
endforeach()

# The source: the files git tracks, or, outside git, every file of the tree
# but build trees, and the release time for a release made from it.
if(in_git)
  execute_process(
    COMMAND "${GIT}" -C "${SOURCE_DIR}" status --porcelain
    OUTPUT_VARIABLE changes COMMAND_ERROR_IS_FATAL ANY)
  if(changes)
    message(WARNING "The source has uncommitted changes: the source archive holds them, and the release is "
                    "not the one its commit makes:\n${changes}")
  endif()
  execute_process(
    COMMAND "${GIT}" -C "${SOURCE_DIR}" -c core.quotePath=false ls-files
    OUTPUT_VARIABLE files COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "\n$" "" files "${files}")
  string(REPLACE "\n" ";" files "${files}")
else()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
  file(REAL_PATH "${BUILD_DIR}" build)
  file(REAL_PATH "${SOURCE_DIR}" source)
  file(RELATIVE_PATH build "${source}" "${build}")
  list(FILTER files EXCLUDE REGEX "^(build|\\.git|${epoch_file}|CMakeUserPresets\\.json)(/|$)")
  if(NOT build MATCHES "^\\.\\./")
    list(FILTER files EXCLUDE REGEX "^${build}/")
  endif()
endif()
set(top "${STAGE_DIR}/${NAME}-${VERSION}")
foreach(file IN LISTS files)
  if(file MATCHES "^\"")
    message(FATAL_ERROR "Cannot pack a file whose name git quotes: ${file}")
  endif()
  get_filename_component(directory "${top}/${file}" DIRECTORY)
  file(MAKE_DIRECTORY "${directory}")
  file(COPY_FILE "${SOURCE_DIR}/${file}" "${top}/${file}" ONLY_IF_DIFFERENT)
endforeach()
file(WRITE "${top}/${epoch_file}" "${epoch}\n")
pack("${NAME}-${VERSION}.tar.gz" "${top}")

file(GLOB released RELATIVE "${OUTPUT_DIR}" "${OUTPUT_DIR}/*")
list(SORT released)
set(sums "")
foreach(file IN LISTS released)
  file(SHA256 "${OUTPUT_DIR}/${file}" sum)
  string(APPEND sums "${sum}  ${file}\n")
endforeach()
file(WRITE "${OUTPUT_DIR}/SHA256SUMS" "${sums}")
message(STATUS "Release files in ${OUTPUT_DIR}:\n${sums}")
