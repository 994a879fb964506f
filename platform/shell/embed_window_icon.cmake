# Writes OUTPUT, a C++ source defining orvane::platform::window_icon_png() over the bytes of
# INPUT, or over none when INPUT does not exist. Run with cmake -P at build time.
set(body "    return {};")
if(EXISTS "${INPUT}")
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  if(hex_length GREATER 0)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n        " bytes "${bytes}")
    set(body "    static constexpr unsigned char bytes[] = {\n        ${bytes}\n    };\n    return bytes;")
  endif()
endif()
file(WRITE "${OUTPUT}.tmp" "// Generated from icons/32x32.png; do not edit.
#include \"platform/shell/window_icon.hpp\"

namespace orvane::platform {

std::span<const unsigned char> window_icon_png() {
${body}
}

} // namespace orvane::platform
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
