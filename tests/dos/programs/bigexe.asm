; An MZ .EXE of more than 64 KiB with relocations in its code and beyond its
; first 64 KiB; its stack lies past the file, in the minimum extra memory.
; Reports its registers and what the relocations and the far data hold, and
; exits with code 3.
        cpu     386
HEADER_BYTES    equ 64
FAR_SEG         equ 0x1100              ; 68 KiB into the image
STACK_SEG       equ 0x1200              ; past the end of the file
STACK_BYTES     equ 0x200
FILL_FIRST      equ 0x40                ; paragraphs 0x10..FAR_SEG-1 hold their number
IMAGE_BYTES     equ image_end - image_start
FILE_BYTES      equ HEADER_BYTES + IMAGE_BYTES

section header start=0 vstart=0
        db      'MZ'
        dw      FILE_BYTES % 512
        dw      (FILE_BYTES + 511) / 512
        dw      (relocations_end - relocations) / 4
        dw      HEADER_BYTES / 16
        dw      0x200                   ; minalloc: covers the stack
        dw      0xFFFF                  ; maxalloc
        dw      STACK_SEG
        dw      STACK_BYTES
        dw      0                       ; checksum
        dw      start
        dw      0                       ; cs
        dw      relocations
        dw      0                       ; overlay
relocations:
        dw      reloc_far + 1, 0
        dw      reloc_stack + 1, 0
        dw      far_pointer - far_start, FAR_SEG
relocations_end:
        times   HEADER_BYTES - ($ - $$) db 0

section image follows=header vstart=0
image_start:
start:
        jmp     main
%include "report.inc"
main:
        report  'cs', cs
        report  'ip', main
        report  'ss', ss
        report  'sp', sp
        report  'ds', ds
        report  'es', es
reloc_far:
        mov     ax, FAR_SEG
        mov     fs, ax
        report  'far_seg', fs
        report  'far_marker', [fs:far_marker - far_start]
        report  'far_pointer', [fs:far_pointer - far_start]
        report  'last_word', [fs:last_word - far_start]
reloc_stack:
        mov     ax, STACK_SEG
        report  'stack_seg', ax
        ; Every filler paragraph holds its own number, relative to the image.
        xor     dx, dx                  ; errors
        mov     bx, FILL_FIRST
.check:
        mov     ax, cs
        add     ax, bx
        mov     es, ax
        cmp     [es:0], bx
        je      .good
        inc     dx
.good:
        inc     bx
        cmp     bx, FAR_SEG
        jb      .check
        report  'fill_errors', dx
        push    fs
        pop     ds
        mov     dx, far_message - far_start
        mov     ah, 0x09
        int     0x21
        mov     ax, 0x4C03
        int     0x21

        times   FILL_FIRST * 16 - ($ - image_start) db 0
%assign p FILL_FIRST
%rep FAR_SEG - FILL_FIRST
        dw      p
        times   14 db 0
%assign p p + 1
%endrep
far_start:
far_marker:     dw 0xBEEF
far_pointer:    dw 0                    ; the image's first paragraph, once relocated
far_message:    db 'far=printed', 10, '$'
        times   64 db 0x11
last_word:      dw 0x5AA5
image_end:
