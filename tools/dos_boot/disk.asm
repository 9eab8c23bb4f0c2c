; A bootable 1.44 MB floppy that runs one DOS program (.COM or MZ .EXE) in
; QEMU or on a PC without DOS: a boot sector, a tiny DOS of our own and the
; program file, raw, from sector 1 + KERNEL_SECTORS on.
;
;   nasm -f bin -DPROGRAM='"path/X.EXE"' -DPROGRAM_NAME='"X.EXE"' \
;        [-DDISK_SETTINGS='"settings.inc"'] -o X.IMG disk.asm
;
; DISK_SETTINGS, an include file (dos_boot_image.cmake writes it), may give
; the program's environment and its command tail:
;   %define ENVIRONMENT_STRINGS db "ULTRASND=240,3,3,5,5", 0
;   %define COMMAND_TAIL_BYTES db " /?"
; Without them the environment holds no variables and the tail is empty.
;
; The tiny DOS serves what the demo uses and nothing more: int 21h AH=02h
; (write the character in DL) and AH=09h (a '$'-terminated string), AH=40h
; (write CX bytes to handle 1 or 2), each to the screen and to QEMU's debug
; console port 0xE9; 48h/49h/4Ah (allocate, free, resize memory blocks,
; DOS's memory control block rules) and 4Ch (terminate), plus int 20h. Any
; other function is logged on port 0xE9 and fails with carry set and AX = 1.
; The keyboard is the BIOS's (int 16h), as under DOS.
;
; Memory while the program runs (linear addresses):
;   00000-004FF  vector table and BIOS data, as the BIOS left them
;   00600-011FF  this DOS (its stack below 01500 is used only while loading)
;   01600        MCB 'M' of the environment (ENV_PARAS paragraphs, owner the
;                program), the environment from 01610
;   01710        MCB 'Z' of the program's block, which runs to what int 12h
;                reports; the PSP at 01720, the program from 01820 on
;   02000-       the file is read here first and moved down into place
;
; At termination the DOS writes what the program left behind, as a DOS
; prompt would find it: "video_mode=N\n" (int 10h AH=0Fh, decimal) and
; "keys_waiting=N\n" (the keys in the BIOS buffer, taken with int 16h), then
; "exit=N\n" to port 0xE9 and the code to
; port 0xF4, where QEMU's isa-debug-exit device (iobase=0xf4) ends QEMU with
; status (N << 1) | 1. Without that device it says so on the screen and halts.
; Before jumping to the program it writes "load=com\n" or "load=exe\n" to
; port 0xE9: every port access after that line is the program's.

%ifndef PROGRAM
%error "define PROGRAM as the quoted path of the .COM or .EXE file"
%endif
%ifndef PROGRAM_NAME
%define PROGRAM_NAME "PROGRAM.EXE"
%endif
%ifdef DISK_SETTINGS
%include DISK_SETTINGS
%endif
%ifndef ENVIRONMENT_STRINGS
%define ENVIRONMENT_STRINGS db 0
%endif
%ifndef COMMAND_TAIL_BYTES
%define COMMAND_TAIL_BYTES
%endif

KERNEL_SEG      equ 0x0060
KERNEL_SECTORS  equ 6
KERNEL_STACK    equ 0x0F00              ; offset in KERNEL_SEG
ENV_MCB         equ 0x0160
ENV_PARAS       equ 16                  ; 256 bytes: the strings, the count, the path
PSP_SEG         equ ENV_MCB + ENV_PARAS + 2

STAGING_SEG     equ 0x0200              ; 512-aligned: no sector read crosses 64 KiB
PROGRAM_LBA     equ 1 + KERNEL_SECTORS
SECTORS_PER_TRACK equ 18
DISK_BYTES      equ 1474560
DEBUG_CONSOLE   equ 0xE9
DEBUG_EXIT      equ 0xF4

; MCB fields
MCB_TYPE        equ 0
MCB_OWNER       equ 1
MCB_SIZE        equ 3

; The registers as DOS hands them to a program it starts.
%macro START_REGISTERS 0
        xor     ax, ax
        xor     bx, bx
        mov     cx, 0x00FF
        mov     dx, PSP_SEG
        xor     si, si
        xor     di, di
        xor     bp, bp
%endmacro

; %1: reads one sector: LBA in SI, to ES:BX, drive in DL. Carry set on failure
; (after three tries).
%macro READ_SECTOR_ROUTINE 1
%1:
        push    ax
        push    cx
        push    dx
        push    di
        mov     di, 3
.try:
        push    dx                      ; the drive, in dl
        mov     ax, si
        xor     dx, dx
        mov     cx, SECTORS_PER_TRACK
        div     cx                      ; ax = track (< 160), dx = sector - 1
        mov     cl, dl
        inc     cl                      ; sector, from 1
        mov     ch, al
        shr     ch, 1                   ; cylinder (two heads)
        pop     dx
        mov     dh, al
        and     dh, 1                   ; head
        mov     ax, 0x0201
        int     0x13
        jnc     .done
        xor     ah, ah                  ; reset the drive and try again
        int     0x13
        dec     di
        jnz     .try
        stc
.done:
        pop     di
        pop     dx
        pop     cx
        pop     ax
        ret
%endmacro

; ---------------------------------------------------------------------------
section boot start=0 vstart=0x7C00
bits 16
boot:
        jmp     short boot_start
        nop
        db      'GF1BOOT '
boot_start:
        cli
        xor     ax, ax
        mov     ds, ax
        mov     ss, ax
        mov     sp, 0x7C00
        sti
        cld
        mov     ax, KERNEL_SEG
        mov     es, ax
        xor     bx, bx
        mov     si, 1
.next:
        call    boot_read_sector
        jc      .failed
        add     bx, 512
        inc     si
        cmp     si, 1 + KERNEL_SECTORS
        jb      .next
        jmp     KERNEL_SEG:kernel_entry ; DL still holds the boot drive
.failed:
        mov     si, boot_failed
.print:
        lodsb
        test    al, al
        jz      .halt
        out     DEBUG_CONSOLE, al
        mov     ah, 0x0E
        mov     bx, 0x0007
        int     0x10
        jmp     .print
.halt:
        cli
        hlt
        jmp     .halt

READ_SECTOR_ROUTINE boot_read_sector

boot_failed:
        db      'boot: disk read failed', 13, 10, 0
        times   510 - ($ - $$) db 0
        dw      0xAA55

; ---------------------------------------------------------------------------
section kernel follows=boot vstart=0
bits 16
kernel_entry:
        cli
        mov     ax, cs
        mov     ds, ax
        mov     es, ax
        mov     ss, ax
        mov     sp, KERNEL_STACK
        sti
        cld
        mov     [drive], dl

        ; int 20h and int 21h are ours; every other vector stays the BIOS's.
        xor     ax, ax
        mov     es, ax
        cli
        mov     word [es:0x20*4], int20
        mov     [es:0x20*4+2], cs
        mov     word [es:0x21*4], int21
        mov     [es:0x21*4+2], cs
        sti

        int     0x12                    ; conventional memory in KiB
        shl     ax, 6
        mov     [memory_top], ax

        ; Does the file fit between the staging area and the top?
        mov     eax, PROGRAM_BYTES + 511
        shr     eax, 9
        mov     [sectors_left], ax
        shl     eax, 5                  ; paragraphs
        add     eax, STAGING_SEG
        movzx   ebx, word [memory_top]
        cmp     eax, ebx
        ja      too_big

        ; Read it, sector by sector, to STAGING_SEG:0.
        mov     si, PROGRAM_LBA
        mov     bp, STAGING_SEG
        mov     dl, [drive]
        xor     bx, bx
.read:
        cmp     word [sectors_left], 0
        je      .loaded
        mov     es, bp
        call    read_sector
        jc      disk_failed
        add     bp, 512 / 16
        inc     si
        dec     word [sectors_left]
        jmp     .read
.loaded:
        ; Stop the floppy motor, as DOS does once it has read.
        mov     dx, 0x3F2
        mov     al, 0x0C
        out     dx, al

        call    build_memory
        mov     ax, STAGING_SEG
        mov     es, ax
        cmp     word [es:0], 'MZ'
        je      load_exe
        cmp     word [es:0], 'ZM'
        je      load_exe

load_com:
        cmp     dword [cs:program_bytes], 0xFF00 - 2
        ja      too_big
        mov     ax, PSP_SEG + 0x10
        mov     ecx, [cs:program_bytes]
        mov     bx, STAGING_SEG
        call    move_down
        mov     ax, PSP_SEG
        mov     es, ax
        mov     word [es:0xFFFE], 0     ; a near ret ends in the PSP's int 20h
        mov     si, load_com_line
        call    debug_string
        cli
        mov     ax, PSP_SEG
        mov     ds, ax
        mov     es, ax
        mov     ss, ax
        mov     sp, 0xFFFE
        sti
        START_REGISTERS
        push    PSP_SEG
        push    0x0100
        retf

load_exe:
        ; es = STAGING_SEG: the MZ header.
        movzx   eax, word [es:4]        ; 512-byte pages
        shl     eax, 9
        movzx   ebx, word [es:2]        ; bytes in the last page, 0 = full
        test    ebx, ebx
        jz      .full
        sub     eax, 512
        add     eax, ebx
.full:
        cmp     eax, [cs:program_bytes]
        jbe     .sized
        mov     eax, [cs:program_bytes] ; a short file: load what is there
.sized:
        movzx   ebx, word [es:8]        ; header paragraphs
        shl     ebx, 4
        sub     eax, ebx
        jb      bad_exe
        mov     [cs:module_bytes], eax
        ; Module and minimum extra memory must fit in the block.
        add     eax, 15
        shr     eax, 4
        movzx   ebx, word [es:0x0A]     ; minalloc
        add     eax, ebx
        movzx   ebx, word [cs:memory_top]
        sub     ebx, PSP_SEG + 0x10
        cmp     eax, ebx
        ja      too_big

        ; Relocations, applied in the staging copy (the header is there).
        mov     cx, [es:6]              ; count
        mov     si, [es:0x18]           ; table offset
        mov     dx, [es:8]
        add     dx, STAGING_SEG         ; the module's first paragraph in staging
.relocate:
        jcxz    .relocated
        mov     ax, STAGING_SEG
        mov     es, ax
        mov     di, [es:si]             ; offset
        mov     ax, [es:si+2]           ; segment, from the module's start
        add     ax, dx
        mov     es, ax
        add     word [es:di], PSP_SEG + 0x10
        add     si, 4
        dec     cx
        jmp     .relocate
.relocated:
        mov     ax, STAGING_SEG
        mov     es, ax
        mov     ax, [es:0x0E]
        add     ax, PSP_SEG + 0x10
        mov     [cs:start_ss], ax
        mov     ax, [es:0x10]
        mov     [cs:start_sp], ax
        mov     ax, [es:0x16]
        add     ax, PSP_SEG + 0x10
        mov     [cs:start_cs], ax
        mov     ax, [es:0x14]
        mov     [cs:start_ip], ax

        mov     bx, dx                  ; from the module in staging
        mov     ax, PSP_SEG + 0x10      ; to the paragraph after the PSP
        mov     ecx, [cs:module_bytes]
        call    move_down
        mov     si, load_exe_line
        call    debug_string
        cli
        mov     ss, [cs:start_ss]
        mov     sp, [cs:start_sp]
        sti
        mov     ax, PSP_SEG
        mov     ds, ax
        mov     es, ax
        push    word [cs:start_cs]
        push    word [cs:start_ip]
        START_REGISTERS
        retf

; Copies ECX bytes from BX:0 down to AX:0 (AX <= BX), forward, 32 KiB at a
; time.
move_down:
        push    ds
.chunk:
        test    ecx, ecx
        jz      .done
        mov     edx, ecx
        cmp     edx, 0x8000
        jbe     .last
        mov     edx, 0x8000
.last:
        sub     ecx, edx
        push    ecx
        mov     ds, bx
        mov     es, ax
        xor     si, si
        xor     di, di
        mov     cx, dx
        rep     movsb
        pop     ecx
        add     ax, 0x800
        add     bx, 0x800
        jmp     .chunk
.done:
        pop     ds
        ret

; The environment block and the program's block with its PSP.
build_memory:
        push    es
        mov     ax, ENV_MCB
        mov     es, ax
        mov     byte [es:MCB_TYPE], 'M'
        mov     word [es:MCB_OWNER], PSP_SEG
        mov     word [es:MCB_SIZE], ENV_PARAS
        ; The strings, an empty one, then the count 1 and the program's
        ; path, as DOS 3 and later put it there.
        mov     ax, ENV_MCB + 1
        mov     es, ax
        xor     di, di
        xor     ax, ax
        mov     cx, ENV_PARAS * 16 / 2
        rep     stosw
        xor     di, di
        mov     si, environment_block
        mov     cx, environment_block_end - environment_block
        rep     movsb

        mov     ax, PSP_SEG - 1
        mov     es, ax
        mov     byte [es:MCB_TYPE], 'Z'
        mov     word [es:MCB_OWNER], PSP_SEG
        mov     ax, [memory_top]
        sub     ax, PSP_SEG
        mov     [es:MCB_SIZE], ax

        mov     ax, PSP_SEG
        mov     es, ax
        xor     di, di
        xor     ax, ax
        mov     cx, 128
        rep     stosw
        mov     word [es:0x00], 0x20CD  ; int 20h
        mov     ax, [memory_top]
        mov     [es:0x02], ax           ; the first paragraph beyond the block
        mov     word [es:0x16], PSP_SEG ; parent: itself, as COMMAND.COM's is
        mov     word [es:0x2C], ENV_MCB + 1
        mov     word [es:0x50], 0x21CD  ; int 21h, retf
        mov     byte [es:0x52], 0xCB
        ; The command tail: its length, the text, a CR.
        mov     cx, command_tail_end - command_tail
        mov     [es:0x80], cl
        mov     di, 0x81
        mov     si, command_tail
        rep     movsb
        mov     byte [es:di], 0x0D
        pop     es
        ret

too_big:
        mov     si, too_big_line
        jmp     fatal
disk_failed:
        mov     si, disk_failed_line
        jmp     fatal
bad_exe:
        mov     si, bad_exe_line
fatal:
        push    cs
        pop     ds
        call    debug_string
        mov     al, 255
        jmp     terminate

; Writes the zero-terminated string at CS:SI to port 0xE9 and the screen.
debug_string:
        push    ax
        push    bx
        push    si
.next:
        mov     al, [cs:si]
        inc     si
        test    al, al
        jz      .done
        out     DEBUG_CONSOLE, al
        cmp     al, 10
        jne     .show
        mov     al, 13                  ; the screen wants CR LF
        mov     ah, 0x0E
        mov     bx, 0x0007
        int     0x10
        mov     al, 10
.show:
        mov     ah, 0x0E
        mov     bx, 0x0007
        int     0x10
        jmp     .next
.done:
        pop     si
        pop     bx
        pop     ax
        ret

READ_SECTOR_ROUTINE read_sector

; ---------------------------------------------------------------------------
; int 20h: terminate with code 0 (a .COM's ret lands on the PSP's int 20h).
int20:
        xor     al, al
        jmp     terminate

; int 21h, on the caller's stack. Returns with the caller's flags, carry
; set or cleared as the function says.
int21:
        cmp     ah, 0x02
        je      put_character
        cmp     ah, 0x09
        je      print_string
        cmp     ah, 0x40
        je      write_handle
        cmp     ah, 0x48
        je      allocate
        cmp     ah, 0x49
        je      free
        cmp     ah, 0x4A
        je      resize
        cmp     ah, 0x4C
        je      terminate
        ; Anything else is not served: say which, fail with "invalid function".
        push    si
        mov     si, unsupported_line
        call    debug_string
        pop     si
        push    ax
        mov     al, ah
        call    debug_hex8
        mov     al, 10
        out     DEBUG_CONSOLE, al
        pop     ax
        mov     ax, 1
        jmp     return_carry

return_ok:
        push    bp
        mov     bp, sp
        and     byte [bp+6], 0xFE
        pop     bp
        iret
return_carry:
        push    bp
        mov     bp, sp
        or      byte [bp+6], 1
        pop     bp
        iret

; AL to port 0xE9 and the screen (the BIOS's teletype: CR, LF, BS, BEL
; as a console shows them).
output_character:
        push    ax
        push    bx
        out     DEBUG_CONSOLE, al
        mov     ah, 0x0E
        mov     bx, 0x0007
        int     0x10
        pop     bx
        pop     ax
        ret

; AH=02h: the character in DL. Returns AL = DL.
put_character:
        mov     al, dl
        call    output_character
        jmp     return_ok

; AH=40h: CX bytes from DS:DX to handle BX. Handles 1 and 2 are the console;
; any other fails with AX = 6 (invalid handle). Returns AX = CX.
write_handle:
        cmp     bx, 1
        je      .console
        cmp     bx, 2
        je      .console
        mov     ax, 6
        jmp     return_carry
.console:
        push    cx
        push    si
        cld
        mov     si, dx
        jcxz    .done
.next:
        lodsb
        call    output_character
        loop    .next
.done:
        pop     si
        pop     cx
        mov     ax, cx
        jmp     return_ok

; AH=09h: DS:DX, up to '$'. Returns AL = '$'.
print_string:
        push    bx
        push    si
        cld
        mov     si, dx
.next:
        lodsb
        cmp     al, '$'
        je      .done
        out     DEBUG_CONSOLE, al
        mov     ah, 0x0E
        mov     bx, 0x0007
        int     0x10
        jmp     .next
.done:
        pop     si
        pop     bx
        mov     ah, 0x09
        jmp     return_ok

; Memory blocks. A chain of MCBs from ENV_MCB: type 'M' (more follow) or
; 'Z' (the last), owner (0 = free), size in paragraphs without the header.
; Free neighbours merge when memory is searched (allocate and resize), as
; in DOS.

; Merges every run of free blocks into one. Carry set if the chain is broken.
merge_free:
        push    ax
        push    es
        push    fs
        mov     ax, ENV_MCB
.walk:
        mov     es, ax
        cmp     byte [es:MCB_TYPE], 'Z'
        je      .end
        cmp     byte [es:MCB_TYPE], 'M'
        jne     .broken
        add     ax, [es:MCB_SIZE]
        inc     ax                      ; ax = next MCB
        cmp     word [es:MCB_OWNER], 0
        jne     .walk
        mov     fs, ax
        cmp     word [fs:MCB_OWNER], 0
        jne     .walk
        mov     al, [fs:MCB_TYPE]
        cmp     al, 'M'
        je      .join
        cmp     al, 'Z'
        jne     .broken
.join:
        mov     [es:MCB_TYPE], al
        mov     ax, [fs:MCB_SIZE]
        inc     ax
        add     [es:MCB_SIZE], ax
        mov     ax, es                  ; look at this block again
        jmp     .walk
.end:
        clc
        jmp     .out
.broken:
        stc
.out:
        pop     fs
        pop     es
        pop     ax
        ret

; Splits the block whose MCB is at ES to BX paragraphs when it is larger:
; the rest becomes a free block behind it.
split_block:
        push    ax
        push    fs
        mov     ax, [es:MCB_SIZE]
        cmp     ax, bx
        jbe     .done
        sub     ax, bx
        dec     ax                      ; the rest's size without its header
        push    ax
        mov     ax, es
        add     ax, bx
        inc     ax
        mov     fs, ax
        pop     ax
        mov     [fs:MCB_SIZE], ax
        mov     word [fs:MCB_OWNER], 0
        mov     al, [es:MCB_TYPE]
        mov     [fs:MCB_TYPE], al
        mov     byte [es:MCB_TYPE], 'M'
        mov     [es:MCB_SIZE], bx
.done:
        pop     fs
        pop     ax
        ret

; Finds the block at ES in the chain: its MCB in ES, carry set if none.
find_block:
        push    ax
        push    dx
        mov     dx, es
        dec     dx                      ; the MCB we look for
        mov     ax, ENV_MCB
.walk:
        cmp     ax, dx
        je      .found
        mov     es, ax
        cmp     byte [es:MCB_TYPE], 'M'
        jne     .none                   ; 'Z' (the end) or a broken chain
        add     ax, [es:MCB_SIZE]
        inc     ax
        jmp     .walk
.found:
        mov     es, ax
        clc
        jmp     .out
.none:
        inc     dx
        mov     es, dx
        stc
.out:
        pop     dx
        pop     ax
        ret

; AH=48h: BX paragraphs, first fit. AX = the block, or carry, AX = 8 and
; BX = the largest free block.
allocate:
        push    es
        push    dx
        call    merge_free
        jc      .broken
        xor     dx, dx                  ; the largest free block so far
        mov     ax, ENV_MCB
.walk:
        mov     es, ax
        cmp     word [es:MCB_OWNER], 0
        jne     .used
        cmp     [es:MCB_SIZE], bx
        jae     .fit
        cmp     [es:MCB_SIZE], dx
        jbe     .used
        mov     dx, [es:MCB_SIZE]
.used:
        cmp     byte [es:MCB_TYPE], 'Z'
        je      .none
        add     ax, [es:MCB_SIZE]
        inc     ax
        jmp     .walk
.fit:
        call    split_block
        mov     word [es:MCB_OWNER], PSP_SEG
        inc     ax
        pop     dx
        pop     es
        jmp     return_ok
.none:
        mov     bx, dx
        mov     ax, 8
        pop     dx
        pop     es
        jmp     return_carry
.broken:
        mov     ax, 7
        pop     dx
        pop     es
        jmp     return_carry

; AH=49h: free the block at ES; carry and AX = 9 if ES is no block.
free:
        push    es
        call    find_block
        jc      .bad
        mov     word [es:MCB_OWNER], 0
        pop     es
        jmp     return_ok
.bad:
        pop     es
        mov     ax, 9
        jmp     return_carry

; AH=4Ah: resize the block at ES to BX paragraphs. Shrinking frees the rest;
; growing takes free blocks that directly follow. On failure carry, AX = 8
; and BX = the most the block can have (or AX = 9 if ES is no block).
resize:
        push    es
        push    fs
        push    cx
        push    dx
        call    merge_free
        jc      .broken
        call    find_block
        jc      .bad
        mov     cx, [es:MCB_SIZE]       ; what the block could have
        mov     dl, [es:MCB_TYPE]       ; and the type of its last part
        mov     ax, es
.follow:
        cmp     dl, 'Z'
        je      .measured
        add     ax, cx
        inc     ax
        mov     fs, ax
        cmp     word [fs:MCB_OWNER], 0
        jne     .measured
        mov     dl, [fs:MCB_TYPE]
        add     cx, [fs:MCB_SIZE]
        inc     cx
        mov     ax, es                  ; the next one follows the grown size
        jmp     .follow
.measured:
        cmp     bx, cx
        ja      .short
        mov     [es:MCB_SIZE], cx
        mov     [es:MCB_TYPE], dl
        call    split_block
        pop     dx
        pop     cx
        pop     fs
        pop     es
        jmp     return_ok
.short:
        mov     bx, cx
        mov     ax, 8
        jmp     .fail
.bad:
        mov     ax, 9
        jmp     .fail
.broken:
        mov     ax, 7
.fail:
        pop     dx
        pop     cx
        pop     fs
        pop     es
        jmp     return_carry

; AH=4Ch: terminate with code AL. Does not return. First what the program
; left: the video mode and the keys waiting.
terminate:
        push    cs
        pop     ds
        mov     dl, al
        mov     si, video_mode_line
        call    debug_string
        mov     ah, 0x0F
        push    dx
        int     0x10
        pop     dx
        and     al, 0x7F
        call    debug_decimal
        mov     si, newline
        call    debug_string
        mov     si, keys_line
        call    debug_string
        xor     cx, cx
.key:
        mov     ah, 0x01
        int     0x16
        jz      .counted
        xor     ah, ah
        int     0x16
        inc     cx
        cmp     cx, 255
        jb      .key
.counted:
        mov     al, cl
        call    debug_decimal
        mov     si, newline
        call    debug_string
        mov     ah, dl
        mov     si, exit_line
        call    debug_string
        mov     al, ah
        call    debug_decimal
        mov     si, newline
        call    debug_string
        mov     al, ah
        out     DEBUG_EXIT, al          ; QEMU ends here when the device is there
        mov     si, halted_line
        call    debug_string
.halt:
        cli
        hlt
        jmp     .halt

; AL in decimal to port 0xE9 and the screen.
debug_decimal:
        push    ax
        push    bx
        push    cx
        xor     ah, ah
        mov     bl, 10
        xor     cx, cx
.divide:
        div     bl
        push    ax                      ; ah = digit
        inc     cx
        xor     ah, ah
        test    al, al
        jnz     .divide
.emit:
        pop     ax
        mov     al, ah
        add     al, '0'
        out     DEBUG_CONSOLE, al
        mov     ah, 0x0E
        mov     bx, 0x0007
        int     0x10
        loop    .emit
        pop     cx
        pop     bx
        pop     ax
        ret

; AL as two hex digits to port 0xE9.
debug_hex8:
        push    ax
        push    cx
        mov     ah, al
        mov     cx, 2
.digit:
        rol     ah, 4
        mov     al, ah
        and     al, 0x0F
        add     al, '0'
        cmp     al, '9'
        jbe     .out
        add     al, 'a' - '0' - 10
.out:
        out     DEBUG_CONSOLE, al
        loop    .digit
        pop     cx
        pop     ax
        ret

drive:          db 0
memory_top:     dw 0
sectors_left:   dw 0
module_bytes:   dd 0
start_cs:       dw 0
start_ip:       dw 0
start_ss:       dw 0
start_sp:       dw 0
program_bytes:  dd PROGRAM_BYTES
environment_block:
        ENVIRONMENT_STRINGS
        db      0, 1, 0                 ; the end of the strings, the count 1
        db      'A:\', PROGRAM_NAME, 0
environment_block_end:
command_tail:
        COMMAND_TAIL_BYTES
command_tail_end:
video_mode_line: db 'video_mode=', 0
keys_line:      db 'keys_waiting=', 0
load_com_line:  db 'load=com', 10, 0
load_exe_line:  db 'load=exe', 10, 0
exit_line:      db 'exit=', 0
newline:        db 10, 0
halted_line:    db 'The program has ended. Turn the machine off.', 10, 0
unsupported_line: db 'dos_unsupported=21h/', 0
too_big_line:   db 'dos_error=the program does not fit in memory', 10, 0
disk_failed_line: db 'dos_error=disk read failed', 10, 0
bad_exe_line:   db 'dos_error=bad MZ header', 10, 0

; A negative count here (nasm fails) means the DOS outgrew its sectors.
        times   KERNEL_SECTORS * 512 - ($ - $$) db 0

; ---------------------------------------------------------------------------
section program follows=kernel vstart=0
program_start:
        incbin  PROGRAM
PROGRAM_BYTES   equ $ - program_start
        times   DISK_BYTES - 512 * PROGRAM_LBA - PROGRAM_BYTES db 0
