; Never ends: the harness must stop QEMU after its timeout.
        org     0x100
        mov     al, 'h'
        out     0xE9, al
        mov     al, 10
        out     0xE9, al
        jmp     $
