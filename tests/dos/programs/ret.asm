; A .COM that ends with a near ret: the PSP's int 20h, exit code 0.
        org     0x100
        mov     dx, message
        mov     ah, 0x09
        int     0x21
        ret
message:        db 'hello=dos', 10, '$'
