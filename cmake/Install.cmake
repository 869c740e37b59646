# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Where `cmake --install` puts each file, by component: Runtime, Man, Docs,
# LicenceAndChangelog (a Debian package carries its own forms of both) and
# Archive (the documents beside bin/, as a release archive holds them).

# What is installed, and packed, does not depend on the umask of who builds it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(intro_readmes README.md README.id.md)
set(intro_licence_and_changelog LICENSE CHANGELOG.md)
if(MINGW)
  # MinGW's strip writes the current time into the PE header, or
  # SOURCE_DATE_EPOCH where that is set; 0 keeps the header free of a time,
  # as the linker left it. ELF's strip writes none.
  install(CODE "set(ENV{SOURCE_DATE_EPOCH} 0)" COMPONENT Runtime)
endif()
install(TARGETS intro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
  install(FILES packaging/run-wasi.mjs DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
endif()
if(WIN32)
  set(intro_doc_dir .)
else()
  set(intro_doc_dir ${CMAKE_INSTALL_DOCDIR})
endif()
if(NOT WIN32 AND NOT CMAKE_SYSTEM_NAME STREQUAL "WASI")
  install(FILES "${INTRO_MAN_PAGE}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Man)
endif()
install(FILES ${intro_readmes} ${INTRO_NOTICES} DESTINATION ${intro_doc_dir} COMPONENT Docs)
install(FILES ${intro_licence_and_changelog} DESTINATION ${intro_doc_dir} COMPONENT LicenceAndChangelog)
install(FILES ${intro_readmes} ${intro_licence_and_changelog} ${INTRO_NOTICES} DESTINATION . COMPONENT Archive
        EXCLUDE_FROM_ALL)

if(WIN32)
  set(documents ${intro_readmes} ${intro_licence_and_changelog})
  if(INTRO_NOTICES)
    get_filename_component(notices "${INTRO_NOTICES}" NAME)
    list(APPEND documents "${notices}")
  endif()
  foreach(component Docs LicenceAndChangelog Archive)
    install(CODE "include(\"${PROJECT_SOURCE_DIR}/cmake/windows-text.cmake\")
intro_windows_text(\"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\" \"${documents}\")" COMPONENT ${component})
  endforeach()
endif()
