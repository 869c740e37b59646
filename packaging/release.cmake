# Makes the release files of a built and tested native tree in OUTPUT_DIR:
#
#   NAME-VERSION-TARGET.tar.gz          the Linux executable, man page and documents
#   NAME-VERSION-WINDOWS_TARGET.zip     the Windows executable and documents
#   NAME_VERSION_ARCH.deb               the Debian package, made by CPack
#   NAME-VERSION.tar.gz                 the source
#   SHA256SUMS                          their checksums, for `sha256sum -c`
#
# Every file depends only on the source: each time stamp in them is
# SOURCE_DATE_EPOCH where it is set, else the time of the commit built, else,
# in a source tree that is not a git work tree, the time the source archive it
# came from recorded in .source-date-epoch.
#
# Run by the `release` target, which passes the variables used below.
cmake_minimum_required(VERSION 3.25)

foreach(variable SOURCE_DIR NAME VERSION BUILD_DIR TARGET OUTPUT_DIR STAGE_DIR CPACK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "release.cmake: ${variable} is not set")
  endif()
endforeach()
if(NOT WINDOWS_BUILD_DIR)
  message(FATAL_ERROR "The release holds the Windows executable, but MinGW-w64 was not found when this tree was "
                      "configured: install g++-mingw-w64-x86-64-win32 and configure again")
endif()
if(NOT PYTHON)
  message(FATAL_ERROR "The release archives are packed by Python 3, which was not found when this tree was "
                      "configured: install python3 and configure again")
endif()

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(JOIN ARGV " " command)
    message(FATAL_ERROR "failed (${result}): ${command}")
  endif()
endfunction()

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
# CPack's DEB generator reads it too.
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
string(TIMESTAMP date "%Y-%m-%d %H:%M:%S UTC" UTC)
message(STATUS "Release time: ${date} (${epoch}), from ${epoch_from}")

file(REMOVE_RECURSE "${OUTPUT_DIR}" "${STAGE_DIR}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}" "${STAGE_DIR}")

function(pack archive directory)
  run("${PYTHON}" "${SOURCE_DIR}/packaging/archive.py" --mtime "${epoch}" "${OUTPUT_DIR}/${archive}" "${directory}")
endfunction()

# The binary archives: a top folder named as the archive, laid out as the
# components Runtime, Man (Linux only) and Archive install it, stripped.
# MinGW's strip writes SOURCE_DATE_EPOCH into the PE header; 0 leaves it as
# the linker did, with no time, and as the Windows tests ran it. ELF's strip
# records no time.
foreach(platform native windows)
  if(platform STREQUAL "native")
    set(build "${BUILD_DIR}")
    set(archive "${NAME}-${VERSION}-${TARGET}.tar.gz")
  else()
    set(build "${WINDOWS_BUILD_DIR}")
    set(archive "${NAME}-${VERSION}-${WINDOWS_TARGET}.zip")
  endif()
  string(REGEX REPLACE "\\.(tar\\.gz|zip)$" "" top "${archive}")
  foreach(component Runtime Man Archive)
    run("${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=0 "${CMAKE_COMMAND}" --install "${build}" --strip
        --component ${component} --prefix "${STAGE_DIR}/${top}")
  endforeach()
  pack("${archive}" "${STAGE_DIR}/${top}")
endforeach()

# The Debian package, as CPack makes it. The package's ar headers record the
# modes of the files CPack writes on the way, so the umask is fixed for it.
run(sh -c "umask 022 && exec \"$@\"" sh "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B
    "${STAGE_DIR}/deb")
file(GLOB debs "${STAGE_DIR}/deb/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "CPack made ${count} Debian packages instead of one: ${debs}")
endif()
file(COPY ${debs} DESTINATION "${OUTPUT_DIR}")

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
