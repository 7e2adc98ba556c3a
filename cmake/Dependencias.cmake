# revolucao_requer(PACKAGE DEBIAN [find_package arguments...]): find_package(REQUIRED), but
# when it is missing say first which Debian package brings it.
macro(revolucao_requer pacote debian)
  find_package(${pacote} ${ARGN})
  if(NOT ${pacote}_FOUND)
    message(FATAL_ERROR "${pacote} not found: on Debian, install ${debian} (apt-get install ${debian})")
  endif()
endmacro()
