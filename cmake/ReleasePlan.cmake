# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_release_plan(PLATFORM OUT): the platform's release plan, its files'
# names and its executable's paths, as one JSON object, which the manifest
# carries; nothing else composes them. The release's other two files, its
# source archive and build information, packaging/source.py names.
# intro_check_release_files() stops where two platforms' files share a name.

# Platform/WASI.cmake takes WASI's from here.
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
  # A bill of materials is named as what it describes, then .cdx.json.
  set(bom .cdx.json)
  set(boms "\"${top}${bom}\"")
  set(deb "")
  set(in_deb "")
  if(arch)
    set(deb "${PROJECT_NAME}_${PROJECT_VERSION}_${arch}")
    string(APPEND boms ", \"${deb}${bom}\"")
    set(deb "${deb}.deb")
    set(in_deb "usr/${bin}/${PROJECT_NAME}")
  endif()
  set(page "")
  if(system STREQUAL "WASI")
    set(page "${PROJECT_NAME}-${PROJECT_VERSION}.html")
  endif()
  string(CONCAT plan "{\"platform\": \"${platform}\", \"system\": \"${system}\", \"archive\": \"${top}.${format}\", "
                "\"archive_top\": \"${top}\", \"format\": \"${format}\", \"deb\": \"${deb}\", \"page\": \"${page}\", "
                "\"bom\": \"${PROJECT_NAME}${bom}\", \"boms\": [${boms}], \"executable\": {\"archive\": \"${top}/${bin}/${PROJECT_NAME}${suffix}\", "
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
