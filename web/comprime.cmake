# cmake -DPASTA=FOLDER -P comprime.cmake: beside each of the site's files that a browser
# loads, its gzip and brotli copies (FILE.gz, FILE.br) at their best compression, made again
# only when the file is newer. Each copy is written under a temporary name and renamed, so a
# server never reads half of one.
find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli REQUIRED)
file(GLOB arquivos LIST_DIRECTORIES false "${PASTA}/*.html" "${PASTA}/*.js" "${PASTA}/*.css" "${PASTA}/*.svg" "${PASTA}/*.wasm" "${PASTA}/*.json")
foreach(arquivo IN LISTS arquivos)
  if("${arquivo}" IS_NEWER_THAN "${arquivo}.gz")
    execute_process(COMMAND ${GZIP} -9 -n -c "${arquivo}" OUTPUT_FILE "${arquivo}.gz.novo" COMMAND_ERROR_IS_FATAL ANY)
    file(RENAME "${arquivo}.gz.novo" "${arquivo}.gz")
  endif()
  if("${arquivo}" IS_NEWER_THAN "${arquivo}.br")
    execute_process(COMMAND ${BROTLI} -q 11 -f -o "${arquivo}.br.novo" "${arquivo}" COMMAND_ERROR_IS_FATAL ANY)
    file(RENAME "${arquivo}.br.novo" "${arquivo}.br")
  endif()
endforeach()
