# Puts the demo office's configuration file beside the program when none is
# there; a file already there (the office's own) is never touched. Its
# database folders are relative ("db/"), taken from the program's folder.
#   cmake -DORIGEN=resources/QUENDA.ini -DCARPETA=<program folder> -P configuracion-inicial.cmake
set(destino "${CARPETA}/QUENDA.ini")
if(NOT EXISTS "${destino}")
  file(READ "${ORIGEN}" texto)
  file(WRITE "${destino}.nuevo" "${texto}")
  file(RENAME "${destino}.nuevo" "${destino}")
  message(STATUS "Demo configuration written: ${destino}")
endif()
