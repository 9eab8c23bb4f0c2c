// What the DOS program runs once it has started: the system's entry, or a
// measuring build's own loop (frame_profile.cpp). Each build links one.
#pragma once

namespace dos {

[[noreturn]] void enter_program();

}  // namespace dos
