cmake_minimum_required(VERSION 3.20)
# Writes OUT from the page's parts in DIR: page.html with page.css, the
# page's scripts joined in order and worker.js in place of @STYLE@,
# @PAGE@ and @WORKER@, the
# worker holding the module's script (SCRIPT) and its bytes (WASM,
# gzipped by GZIP, in base64: a page half the size) in place of
# @MODULE_JS@ and @WASM@.
file(READ ${DIR}/page.html page)
file(READ ${DIR}/page.css style)
# The page's scripts, each of one job, in the order they run.
set(script "")
foreach(part workers list picture answers files ours tickets)
  file(READ ${DIR}/${part}.js text)
  string(APPEND script "${text}")
endforeach()
file(READ ${DIR}/worker.js worker)
# The QR code encoder, as Debian packs it, its notice and all.
file(READ ${QRCODE} qrcode)
file(READ ${SCRIPT} module)
execute_process(COMMAND ${GZIP} -9n -c ${WASM} COMMAND base64 -w0 OUTPUT_VARIABLE wasm RESULTS_VARIABLE failed)
if(NOT failed STREQUAL "0;0")
  message(FATAL_ERROR "gzip and base64 of ${WASM} failed: ${failed}")
endif()
foreach(part script worker module qrcode)
  string(FIND "${${part}}" "</script" inside)
  if(NOT inside EQUAL -1)
    message(FATAL_ERROR "the ${part} script holds </script and cannot go inside the page")
  endif()
endforeach()
string(REPLACE "@WASM@" "${wasm}" worker "${worker}")
string(REPLACE "@MODULE_JS@" "${module}" worker "${worker}")
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@PAGE@" "${script}" page "${page}")
string(REPLACE "@WORKER@" "${worker}" page "${page}")
string(REPLACE "@QRCODE@" "${qrcode}" page "${page}")
file(WRITE ${OUT} "${page}")
