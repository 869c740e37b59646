# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The release plan of each platform, worked out once from its entry in
# cmake/platforms.cmake and the project's name and version: what its release
# files are called and where its executable is in each layout. The build
# tree's manifest carries it to packaging and the tests, and
# cmake/platform-list.cmake to .ci/check-release; nothing else composes a
# platform's file names or paths.
#
# intro_release_plan(PLATFORM PREFIX) sets, in the caller's scope:
#   PREFIX_SYSTEM      what it runs on: Linux, Windows or WASI (its entry's
#                      SYSTEM)
#   PREFIX_ARCHIVE     its archive, NAME-VERSION-PLATFORM.FORMAT
#   PREFIX_ARCHIVE_TOP the archive's one folder, NAME-VERSION-PLATFORM
#   PREFIX_FORMAT      the archive's format, zip or tar.gz
#   PREFIX_DEB         its Debian package, NAME_VERSION_ARCH.deb, where it has
#                      a Debian architecture; empty otherwise
#   PREFIX_PAGE        its web page, NAME-VERSION.html, for WASI; or empty
#   PREFIX_BOMS        the bills of materials beside its archive and package
#   PREFIX_EXECUTABLE  the executable's path in the archive layout, below
#                      archive/ (ARCHIVE_TOP/bin/NAME.SUFFIX)
#   PREFIX_DEB_EXECUTABLE
#                      and in the package's, below deb/, where it has one
#   PREFIX_FILES       all of its release files
# intro_check_release_files() stops the configure where two platforms'
# release files would share a name, naming the file.

# The file name suffix of an executable for SYSTEM, as CMake names them
# (cmake/Platform/WASI.cmake takes WASI's from here).
function(intro_executable_suffix system out)
  set(suffix "")
  if(system STREQUAL "Windows")
    set(suffix .exe)
  elseif(system STREQUAL "WASI")
    set(suffix .wasm)
  endif()
  set(${out} "${suffix}" PARENT_SCOPE)
endfunction()

function(intro_release_plan platform prefix)
  intro_platform_get(${platform} SYSTEM system)
  intro_platform_get(${platform} ARCHIVE format)
  intro_platform_get(${platform} DEBIAN_ARCH arch)
  set(bin bin)
  if(CMAKE_INSTALL_BINDIR)
    set(bin "${CMAKE_INSTALL_BINDIR}")
  endif()
  set(top "${PROJECT_NAME}-${PROJECT_VERSION}-${platform}")
  intro_executable_suffix(${system} suffix)
  set(${prefix}_SYSTEM "${system}" PARENT_SCOPE)
  set(${prefix}_ARCHIVE_TOP "${top}" PARENT_SCOPE)
  set(${prefix}_ARCHIVE "${top}.${format}" PARENT_SCOPE)
  set(${prefix}_FORMAT "${format}" PARENT_SCOPE)
  set(${prefix}_EXECUTABLE "${top}/${bin}/${PROJECT_NAME}${suffix}" PARENT_SCOPE)
  set(boms "${top}.cdx.json")
  set(deb "")
  set(deb_executable "")
  if(arch)
    set(deb "${PROJECT_NAME}_${PROJECT_VERSION}_${arch}")
    list(APPEND boms "${deb}.cdx.json")
    set(deb_executable "usr/${bin}/${PROJECT_NAME}")
    set(deb "${deb}.deb")
  endif()
  set(page "")
  if(system STREQUAL "WASI")
    set(page "${PROJECT_NAME}-${PROJECT_VERSION}.html")
  endif()
  set(${prefix}_DEB "${deb}" PARENT_SCOPE)
  set(${prefix}_DEB_EXECUTABLE "${deb_executable}" PARENT_SCOPE)
  set(${prefix}_PAGE "${page}" PARENT_SCOPE)
  set(${prefix}_BOMS "${boms}" PARENT_SCOPE)
  set(${prefix}_FILES "${top}.${format}" ${deb} ${page} ${boms} PARENT_SCOPE)
endfunction()

function(intro_check_release_files)
  get_property(platforms GLOBAL PROPERTY INTRO_PLATFORMS)
  set(seen "")
  foreach(platform IN LISTS platforms)
    intro_release_plan(${platform} plan)
    foreach(file IN LISTS plan_FILES)
      if(file IN_LIST seen)
        message(FATAL_ERROR "cmake/platforms.cmake: ${platform} would make the release file ${file}, as "
                            "${owner_${file}} does: give each entry its own name and Debian architecture")
      endif()
      list(APPEND seen "${file}")
      set(owner_${file} ${platform})
    endforeach()
  endforeach()
endfunction()
