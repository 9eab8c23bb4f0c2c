; Says "ready=0001", waits for a key through the BIOS, reports it and the
; BIOS tick count before and after, and exits with the key's ASCII code.
        org     0x100
        cpu     386
        jmp     start
%include "report.inc"
start:
        push    0x40
        pop     es
        report  'ticks_before', [es:0x6C]
        report  'ready', 1
        xor     ah, ah
        int     0x16
        report  'key', ax
        report  'ticks_after', [es:0x6C]
        mov     ah, 0x4C
        int     0x21
