// The layout's figures from the link (dos.ld): the image runs from offset
// 0100h to the end of the module, with both stacks linked into it.
#include "platform/dos/dos_door.h"
#include "platform/platform.h"

namespace platform {

uint32_t program_image_bytes() { return static_cast<uint32_t>(image_end - image_start); }

// The stack lies inside the image, below the module, not after it as the
// emulated PC's layout keeps it: SS = DS and a 16-bit SP need it in the
// segment's first 64 KiB, which an .EXE whose module reaches past them would
// not give. Its size (dos.ld) comes from the high-water mark measured on this
// build with a margin, not from the 1 KiB the layout keeps.
uint16_t program_stack_paragraphs() { return 0; }

}  // namespace platform
