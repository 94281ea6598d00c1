# The chat protocol's sources, generated into the including folder's build tree from the two proto files:
# the messages always, the service stub with WITH_SERVICE. Shared by the chat client and the fuzz build.
find_program(PROTOC protoc REQUIRED)
find_program(GRPC_CPP_PLUGIN grpc_cpp_plugin REQUIRED)
set(KOVA_CHAT_PROTOCOL_DIR ${CMAKE_CURRENT_LIST_DIR})

# kova_chat_protocol_sources(<out variable> [WITH_SERVICE])
function(kova_chat_protocol_sources out)
  cmake_parse_arguments(CHAT "WITH_SERVICE" "" "" ${ARGN})
  set(protos ${KOVA_CHAT_PROTOCOL_DIR}/common.proto ${KOVA_CHAT_PROTOCOL_DIR}/KOVA.proto)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/ChatProtocol)
  set(generated ${dir}/common.pb.cc ${dir}/common.pb.h ${dir}/KOVA.pb.cc ${dir}/KOVA.pb.h)
  set(arguments --proto_path=${KOVA_CHAT_PROTOCOL_DIR} --cpp_out=${dir})
  if(CHAT_WITH_SERVICE)
    list(APPEND generated ${dir}/KOVA.grpc.pb.cc ${dir}/KOVA.grpc.pb.h)
    add_custom_command(
      OUTPUT ${dir}/KOVA.grpc.pb.cc ${dir}/KOVA.grpc.pb.h
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${PROTOC} --proto_path=${KOVA_CHAT_PROTOCOL_DIR} --grpc_out=${dir}
              --plugin=protoc-gen-grpc=${GRPC_CPP_PLUGIN} ${KOVA_CHAT_PROTOCOL_DIR}/KOVA.proto
      DEPENDS ${protos}
      COMMENT "Generating the chat service stub")
  endif()
  add_custom_command(
    OUTPUT ${dir}/common.pb.cc ${dir}/common.pb.h ${dir}/KOVA.pb.cc ${dir}/KOVA.pb.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${PROTOC} ${arguments} ${protos}
    DEPENDS ${protos}
    COMMENT "Generating the chat protocol")
  # The generated code is not ours to warn about.
  set_source_files_properties(${generated} PROPERTIES COMPILE_OPTIONS "-w")
  set(${out} ${generated} PARENT_SCOPE)
  set(KOVA_CHAT_PROTOCOL_INCLUDE ${dir} PARENT_SCOPE)
endfunction()
