# Writes the dynamic list of the program's routines that the window's module
# (MODULE) calls back: the module's undefined symbols that no shared library
# versions. cmake -DNM=nm -DMODULE=nimbo_face.so -DOUT=list -P face_exports.cmake
execute_process(COMMAND ${NM} -D --undefined-only ${MODULE} OUTPUT_VARIABLE listing
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not list ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(text "{\n")
foreach(line IN LISTS lines)
  if(line MATCHES "^ *U ([^ @]+)$")
    string(APPEND text "  ${CMAKE_MATCH_1};\n")
  endif()
endforeach()
string(APPEND text "};\n")
# Rewritten only when it changes, so that the program is linked again only then.
file(WRITE ${OUT}.new "${text}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
