# embed.cmake -- writes the C++ source that holds a text file as a string:
#   cmake -DIN=doc/reference.json -DOUT=reference_data.cpp -DNAME=REFERENCE_JSON
#         -DHEADER=lsp/lsp.h -DNAMESPACE=tavix::lsp -P embed.cmake
file(READ ${IN} text)
string(FIND "${text}" ")tavixtext\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the end of the string: )tavixtext\"")
endif()
file(WRITE ${OUT}.tmp "// Made from ${IN} by cmake/embed.cmake; do not edit.\n#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\nconst char* const ${NAME} = R\"tavixtext(${text})tavixtext\";\n\n}  // namespace ${NAMESPACE}\n")
configure_file(${OUT}.tmp ${OUT} COPYONLY)
file(REMOVE ${OUT}.tmp)
