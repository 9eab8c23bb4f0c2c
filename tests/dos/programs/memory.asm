; The memory services and the PSP as a .COM sees them: every result on the
; debug console ("name=XXXX"), the exit code 42.
        org     0x100
        cpu     386
        jmp     start
%include "report.inc"

; dos 'name': int 21h, then name.ax, name.bx and name.cf (1 = carry).
%macro dos 1
        int     0x21
        pushf
        report  {%1, '.ax'}, ax
        report  {%1, '.bx'}, bx
        popf
        mov     cx, 0
        adc     cx, 0
        report  {%1, '.cf'}, cx
%endmacro

start:
        report  'psp', cs
        report  'sp', sp
        report  'top', [0x02]
        report  'tail', [0x80]
        report  'int20', [0x00]
        mov     ax, cs
        dec     ax
        mov     es, ax
        movzx   ax, byte [es:0]
        report  'mcb_type', ax
        report  'mcb_owner', [es:1]
        report  'mcb_size', [es:3]
        mov     es, [0x2C]
        report  'env', es
        report  'env_head', [es:0]
        report  'env_count', [es:2]
        mov     ax, es
        dec     ax
        mov     es, ax
        movzx   ax, byte [es:0]
        report  'env_mcb_type', ax
        report  'env_mcb_owner', [es:1]

        ; The program owns all memory: nothing to allocate yet.
        mov     bx, 0x100
        mov     ah, 0x48
        dos     'alloc_full'
        ; Shrink to 0x1000 paragraphs, then A, B and C.
        push    cs
        pop     es
        mov     bx, 0x1000
        mov     ah, 0x4A
        dos     'shrink'
        mov     bx, 0x100
        mov     ah, 0x48
        dos     'alloc_a'
        mov     [block_a], ax
        mov     bx, 0x200
        mov     ah, 0x48
        dos     'alloc_b'
        mov     [block_b], ax
        ; Free A; first fit puts a smaller C in its place, a larger D after B.
        mov     es, [block_a]
        mov     ah, 0x49
        dos     'free_a'
        mov     bx, 0x80
        mov     ah, 0x48
        dos     'alloc_c'
        mov     [block_c], ax
        mov     bx, 0x100
        mov     ah, 0x48
        dos     'alloc_d'
        mov     [block_d], ax
        ; Not a block.
        mov     ax, cs
        add     ax, 5
        mov     es, ax
        mov     ah, 0x49
        dos     'free_bad'
        mov     bx, 0x10
        mov     ah, 0x4A
        dos     'resize_bad'
        ; Growing into a used neighbour fails with the size it has.
        push    cs
        pop     es
        mov     bx, 0x2000
        mov     ah, 0x4A
        dos     'grow_blocked'
        ; Freed C merges with the rest of A's place: the most is 0x1000 + 0x101.
        mov     es, [block_c]
        mov     ah, 0x49
        dos     'free_c'
        push    cs
        pop     es
        mov     bx, 0x2000
        mov     ah, 0x4A
        dos     'grow_short'
        mov     bx, 0x1101
        mov     ah, 0x4A
        dos     'grow_exact'
        mov     bx, 0x1000
        mov     ah, 0x4A
        dos     'shrink_again'
        ; The largest free block, asked for and taken.
        mov     bx, 0xFFFF
        mov     ah, 0x48
        dos     'alloc_huge'
        mov     ah, 0x48
        dos     'alloc_largest'
        mov     [block_e], ax
        ; Everything freed: one free run from the program's block to the top.
        mov     es, [block_b]
        mov     ah, 0x49
        int     0x21
        mov     es, [block_d]
        mov     ah, 0x49
        int     0x21
        mov     es, [block_e]
        mov     ah, 0x49
        int     0x21
        mov     bx, 0xFFFF
        mov     ah, 0x48
        dos     'alloc_all_free'
        ; A function this DOS does not serve.
        mov     ah, 0x30
        dos     'unsupported'

        mov     dx, message
        mov     ah, 0x09
        int     0x21
        report  'print.ax', ax
        ; Text with a length to the console handles, and one character.
        mov     dx, written
        mov     cx, written_end - written
        mov     bx, 1
        mov     ah, 0x40
        dos     'write1'
        mov     dx, written
        mov     cx, written_end - written
        mov     bx, 2
        mov     ah, 0x40
        dos     'write2'
        mov     bx, 5
        mov     ah, 0x40
        dos     'write5'
        mov     dl, 'c'
        mov     ah, 0x02
        int     0x21
        push    ax
        mov     dl, 10                  ; the report's line after the character's
        mov     ah, 0x02
        int     0x21
        pop     ax
        report  'char.ax', ax
        mov     ax, 0x4C2A
        int     0x21
        report  'after_exit', 1         ; never reached

message:        db 'print=ok', 13, 10, '$'
written:        db 'wrote=$ok', 13, 10
written_end:
block_a:        dw 0
block_b:        dw 0
block_c:        dw 0
block_d:        dw 0
block_e:        dw 0
