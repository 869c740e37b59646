# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# The release plan of each platform, worked out once from its entry in
# cmake/platforms.cmake and the project's name and version: what its release
# files are called and where its executable is in each layout. It is one JSON
# object, which the build tree's manifest carries to packaging and the tests,
# and which CMake reads with string(JSON); nothing else composes a
# platform's file names or paths.
#
# intro_release_plan(PLATFORM OUT) sets OUT to
#   {"platform": PLATFORM, "system": "Linux", "Windows" or "WASI",
#    "archive": "NAME-VERSION-PLATFORM.FORMAT", "archive_top": its one folder,
#    "format": "zip" or "tar.gz", "deb": "NAME_VERSION_ARCH.deb" or "",
#    "page": "NAME-VERSION.html" (WASI) or "", "boms": the bills of materials
#    beside the archive and the package, "executable": {"archive":
#    "ARCHIVE_TOP/bin/NAME.SUFFIX", "deb": "usr/bin/NAME" or ""}}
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

function(intro_release_plan platform out)
  intro_platform_get(${platform} SYSTEM system)
  intro_platform_get(${platform} ARCHIVE format)
  intro_platform_get(${platform} DEBIAN_ARCH arch)
  set(bin bin)
  if(CMAKE_INSTALL_BINDIR)
    set(bin "${CMAKE_INSTALL_BINDIR}")
  endif()
  set(top "${PROJECT_NAME}-${PROJECT_VERSION}-${platform}")
  intro_executable_suffix(${system} suffix)
  set(boms "\"${top}.cdx.json\"")
  set(deb "")
  set(in_deb "")
  if(arch)
    set(deb "${PROJECT_NAME}_${PROJECT_VERSION}_${arch}")
    string(APPEND boms ", \"${deb}.cdx.json\"")
    set(deb "${deb}.deb")
    set(in_deb "usr/${bin}/${PROJECT_NAME}")
  endif()
  set(page "")
  if(system STREQUAL "WASI")
    set(page "${PROJECT_NAME}-${PROJECT_VERSION}.html")
  endif()
  # Every value is a name of the characters intro_platform() allows.
  string(CONCAT plan "{\"platform\": \"${platform}\", \"system\": \"${system}\", \"archive\": \"${top}.${format}\", "
                "\"archive_top\": \"${top}\", \"format\": \"${format}\", \"deb\": \"${deb}\", \"page\": \"${page}\", "
                "\"boms\": [${boms}], \"executable\": {\"archive\": \"${top}/${bin}/${PROJECT_NAME}${suffix}\", "
                "\"deb\": \"${in_deb}\"}}")
  set(${out} "${plan}" PARENT_SCOPE)
endfunction()

function(intro_check_release_files)
  get_property(platforms GLOBAL PROPERTY INTRO_PLATFORMS)
  set(seen "")
  foreach(platform IN LISTS platforms)
    intro_release_plan(${platform} plan)
    string(JSON archive GET "${plan}" archive)
    string(JSON deb GET "${plan}" deb)
    string(JSON page GET "${plan}" page)
    string(JSON count LENGTH "${plan}" boms)
    set(files ${archive} ${deb} ${page})
    foreach(index RANGE 1 ${count})
      math(EXPR index "${index} - 1")
      string(JSON bom GET "${plan}" boms ${index})
      list(APPEND files ${bom})
    endforeach()
    foreach(file IN LISTS files)
      if(file IN_LIST seen)
        message(FATAL_ERROR "cmake/platforms.cmake: ${platform} would make the release file ${file}, as "
                            "${owner_${file}} does: give each entry its own name and Debian architecture "
                            "(an entry without a .deb leaves DEBIAN_ARCH out)")
      endif()
      list(APPEND seen "${file}")
      set(owner_${file} ${platform})
    endforeach()
  endforeach()
endfunction()
