# Where the programs, their manuals and the notices go, and the package
# made of them: a Debian package for Linux, a zip for Windows and DOS.
find_program(RANDLIST_MANDOC mandoc)
# The programs' files; the library's name their own packages (library.cmake).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME programs)
find_program(RANDLIST_GZIP gzip)

# Writes out from src by the shell command line cmd, reading $0, writing
# $1; it also reads any further files named after cmd.
function(derived out src cmd)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${out}
    COMMAND sh -c "${cmd}" ${src} ${PROJECT_BINARY_DIR}/${out}
    DEPENDS ${src} ${ARGN} VERBATIM)
  set_property(GLOBAL APPEND PROPERTY RANDLIST_DERIVED ${PROJECT_BINARY_DIR}/${out})
endfunction()

# The page, built once by the wasm preset, goes into dir where
# RANDLIST_WEB_PAGE names it.
set(RANDLIST_WEB_PAGE "" CACHE FILEPATH "randlist.html, as the wasm preset builds it, for the packages")
function(web_page dir)
  if(NOT RANDLIST_WEB_PAGE)
    return()
  endif()
  # The programs alone need no page: it goes in where it was built.
  if(NOT EXISTS ${RANDLIST_WEB_PAGE})
    message(STATUS "${RANDLIST_WEB_PAGE} is not there: packed without the page (cmake --workflow --preset wasm builds it)")
    return()
  endif()
  install(FILES ${RANDLIST_WEB_PAGE} DESTINATION ${dir})
endfunction()

set(manuals randlist)
if(NOT RANDLIST_DOS)
  list(APPEND manuals randlist-find)
endif()

if(RANDLIST_DOS OR WIN32)
  # A folder to unzip: the programs, and documents for the people who
  # unzip it, as text with CR LF line ends.
  set(crlf "sed 's/$/\\r/' \"$0\" > \"$1\"")
  if(RANDLIST_DOS)
    # 8.3 names; randlist.com's own manual, as plain text.
    install(PROGRAMS ${RANDLIST_COM} DESTINATION . RENAME RANDLIST.COM)
    derived(RANDLIST.TXT ${PROJECT_SOURCE_DIR}/packaging/dos-manual.txt "${crlf}")
    derived(LICENSE.TXT ${PROJECT_SOURCE_DIR}/LICENSE "${crlf}")
    install(FILES ${PROJECT_BINARY_DIR}/RANDLIST.TXT ${PROJECT_BINARY_DIR}/LICENSE.TXT DESTINATION .)
  else()
    install(TARGETS randlist randlist-find RUNTIME DESTINATION .)
    derived(README.txt ${PROJECT_SOURCE_DIR}/packaging/windows-readme.txt "${crlf}")
    derived(LICENSE.txt ${PROJECT_SOURCE_DIR}/LICENSE "${crlf}")
    # The page's QR code encoder's notice, beside the licence.
    derived(QRCODE-LICENSE.txt ${PROJECT_SOURCE_DIR}/packaging/qrcode-generator.txt "${crlf}")
    install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
      ${PROJECT_BINARY_DIR}/QRCODE-LICENSE.txt DESTINATION .)
    if(NOT RANDLIST_MANDOC)
      message(FATAL_ERROR "mandoc not found (Debian package mandoc): the zip's manuals need it")
    endif()
    # The manuals as Windows users read them, as a page and as text: cmd
    # and PowerShell examples, no Unix paths.
    set(script ${PROJECT_SOURCE_DIR}/packaging/windows-manual.sh)
    set(css ${PROJECT_SOURCE_DIR}/packaging/windows-manual.css)
    foreach(m ${manuals})
      set(examples ${PROJECT_SOURCE_DIR}/packaging/windows-${m}-examples.mdoc)
      foreach(form html txt)
        derived(${m}-manual.${form} ${PROJECT_SOURCE_DIR}/man/${m}.1
          "MANDOC=${RANDLIST_MANDOC} sh ${script} ${form} \"$0\" ${examples} ${css} > \"$1\"" ${examples} ${script} ${css})
        install(FILES ${PROJECT_BINARY_DIR}/${m}-manual.${form} DESTINATION .)
      endforeach()
    endforeach()
    web_page(.)
  endif()
  set(CPACK_GENERATOR ZIP)
  if(RANDLIST_DOS)
    # Its files at the top: a folder name longer than 8.3 does not unzip on DOS.
    set(CPACK_PACKAGE_FILE_NAME randlist-${PROJECT_VERSION}-dos)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  else()
    set(CPACK_PACKAGE_FILE_NAME randlist-${PROJECT_VERSION}-windows-x86_64)
    set(CPACK_STRIP_FILES ON)
  endif()
else()
  # gzip -n leaves out the name and time, so the files come out the same.
  install(TARGETS randlist randlist-find RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  foreach(m ${manuals})
    derived(${m}.1.gz ${PROJECT_SOURCE_DIR}/man/${m}.1 "${RANDLIST_GZIP} -9n < \"$0\" > \"$1\"")
    install(FILES ${PROJECT_BINARY_DIR}/${m}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  derived(changelog.gz ${PROJECT_SOURCE_DIR}/packaging/changelog "${RANDLIST_GZIP} -9n < \"$0\" > \"$1\"")
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The licence, and the notice of the page's QR code encoder after it.
  derived(copyright ${PROJECT_SOURCE_DIR}/LICENSE
    "{ cat \"$0\"; echo; cat \"${PROJECT_SOURCE_DIR}/packaging/qrcode-generator.txt\"; } > \"$1\""
    ${PROJECT_SOURCE_DIR}/packaging/qrcode-generator.txt)
  install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  web_page(${CMAKE_INSTALL_DATADIR}/randlist)
  set(CPACK_GENERATOR DEB)
  set(CPACK_STRIP_FILES ON)
  # A package for the programs, and one for each part of the library.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME randlist)
endif()
