; A .COM too large for one segment with its stack: the DOS refuses to load it.
        org     0x100
        times   0xFF00 db 0xC3
