# cmake -DOPENSSL=openssl -DPASTA=build/servicos -P certificados.cmake
# The test CA, the server certificate it signs (localhost and 127.0.0.1) and a self-signed certificate
# for the same names that no client trusts. EC keys: quick to make and to handshake with. Ten years, so
# a build folder never outlives its certificates.

file(MAKE_DIRECTORY ${PASTA})
set(NOMES "subjectAltName=DNS:localhost,IP:127.0.0.1")
set(CURVA -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)

function(openssl)
  execute_process(COMMAND ${OPENSSL} ${ARGN} WORKING_DIRECTORY ${PASTA} RESULT_VARIABLE rc
                  OUTPUT_QUIET ERROR_VARIABLE erro)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "openssl ${ARGN}: ${erro}")
  endif()
endfunction()

openssl(req -x509 ${CURVA} -keyout ca.key -out ca.pem -days 3650 -subj "/CN=Roteirizacao CA de teste"
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign")

file(WRITE ${PASTA}/servidor.ext
     "${NOMES}\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n")
openssl(req ${CURVA} -keyout servidor.key -out servidor.csr -subj "/CN=localhost")
openssl(x509 -req -in servidor.csr -CA ca.pem -CAkey ca.key -CAcreateserial -CAserial ca.srl -out servidor.pem
        -days 3650 -extfile servidor.ext)
file(REMOVE ${PASTA}/servidor.csr ${PASTA}/servidor.ext ${PASTA}/ca.srl)

openssl(req -x509 ${CURVA} -keyout nao_confiavel.key -out nao_confiavel.pem -days 3650 -subj "/CN=localhost"
        -addext "${NOMES}")
