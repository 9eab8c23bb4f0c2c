; The MZ header of the .EXE build: 32 bytes in front of the image, which is
; laid out exactly as the .COM's (dos.ld). DOS loads the image one prefix
; (16 paragraphs) past the prefix, so CS = SS = FFF0h relative to the load
; segment is the prefix itself, and IP = 0100h is the .COM's entry.
bits 16
extern mz_last_page_bytes, mz_pages, stack_top

section .mz_header progbits alloc noexec nowrite align=1
    db "MZ"
    dw mz_last_page_bytes    ; bytes in the last 512-byte page (0: all)
    dw mz_pages              ; 512-byte pages in the file
    dw 0                     ; relocations: none
    dw 2                     ; header size in paragraphs
    dw 0                     ; minimum paragraphs beyond the image
    dw 0xFFFF                ; maximum: all memory, as a .COM gets
    dw 0xFFF0                ; SS
    dw stack_top             ; SP
    dw 0                     ; checksum
    dw 0x0100                ; IP
    dw 0xFFF0                ; CS
    dw 0x1C                  ; relocation table offset
    dw 0                     ; overlay
    dw 0, 0

section .note.GNU-stack noalloc noexec nowrite progbits
