/* The DOS program's image: linked at offset 0100h of the prefix segment, as
   a .COM is; an .EXE links mz_header.asm, whose 32-byte MZ header goes in
   front (.mz_header), and starts at FFF0:0100, the same place. Code, data, both stacks and then the
   module, which may reach past the first 64 KiB (flat pointers do); the code
   and the stacks may not. Overlaps are link errors, not crashes. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

/* Sizes from the high-water marks that the test builds report, with a
   margin: the foreground stack's deepest use measured 1,597 bytes (in QEMU
   and DOSBox: the depth sort's recursion with 4-byte returns and pushes;
   the emulated PC's 1,024 bytes would overflow into .bss), the interrupt
   stack's 232 bytes: the handler never nests (start.asm), and an interrupt
   that comes while it runs takes 46 more bytes, so 1,024 bytes leave a wide
   margin. */
STACK_BYTES = 2560;
ISR_STACK_BYTES = 1024;

SECTIONS
{
  . = 0xE0;
  .mz_header : { KEEP(*(.mz_header)) }
  . = 0x100;
  image_start = .;
  .text : {
    KEEP(*(.text.entry))
    *(.text .text.*)
  }
  text_end = .;
  .rodata : { *(.rodata .rodata.*) }
  .data : { EXCLUDE_FILE(*module_image.cpp.o*) *(.data .data.*) }
  /* Kept apart so that their emptiness can be checked: nothing may need a
     constructor before the program runs. */
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  .bss (NOLOAD) : ALIGN(4) {
    bss_start = .;
    *(.bss .bss.* COMMON)
    bss_end = .;
  }
  .stack (NOLOAD) : ALIGN(16) {
    stack_bottom = .;
    . += STACK_BYTES;
    stack_top = .;
    isr_stack_bottom = .;
    . += ISR_STACK_BYTES;
    isr_stack_top = .;
  }
  .module : ALIGN(2) { *module_image.cpp.o*(.data .data.* .rodata .rodata.* .bss .bss.*) }
  image_end = .;
  image_paragraphs = (image_end - image_start + 15) / 16;

  /* The MZ header's figures (mz_header.asm): the file holds the header (two
     paragraphs) and the image; the load needs nothing beyond it. */
  mz_file_bytes = 32 + (image_end - image_start);
  mz_last_page_bytes = mz_file_bytes % 512;
  mz_pages = (mz_file_bytes + 511) / 512;

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame) *(.eh_frame_hdr) }
}

ASSERT(SIZEOF(.init_array) == 0, "static constructors: the program has no start-up code that would run them")
ASSERT(text_end <= 0x10000, "the code does not fit the first 64 KiB of its segment")
ASSERT(isr_stack_top <= 0xFFF0, "the stacks do not fit the first 64 KiB of the program's segment")
ASSERT(SIZEOF(.mz_header) != 0 || image_end <= 0xFFF0, "the image does not fit a .COM: build it as an .EXE")
ASSERT(image_end - image_start <= 0x10000 * 16 - 0x100, "the image does not fit real-mode memory")
