; The DOS program's start-up and its interrupt entry (nasm, real mode).
;
; The program runs in real mode with 4 GiB limits on DS, ES, FS and GS ("flat
; real mode"): the C++ code is g++ -m16 code, 32-bit code with size prefixes,
; and it reaches the back buffer, the pattern block and the VGA memory through
; 32-bit offsets from DS. CS = DS = ES = SS = the program's prefix segment in
; both the .COM and the .EXE (whose header starts it at FFF0:0100), and the
; image is linked at offset 0100h, as a .COM is.

bits 16

extern dos_main              ; C++: the platform's start-up, then the system
extern dos_interrupt_body    ; C++: the handler that far_address_of names
extern stack_top             ; linker script: the foreground stack's top
extern isr_stack_top         ; linker script: the interrupt stack's top
extern bss_start, bss_end

global _start
global dos_interrupt_entry
global dos_prefix_segment
global dos_isr_depth
global dos_isr_pending
global dos_isr_deferred
global dos_eoi_sent
global dos_chain_target

section .text.entry progbits alloc exec nowrite align=1

; DOS enters a .COM with CS = DS = ES = SS = the prefix, an .EXE with DS = ES
; = the prefix and CS:IP, SS:SP from its header; either way the prefix is DS.
_start:
    ; Before anything else, and in 8086 code: is this a 386 or later? FLAGS
    ; bits 12-15 always read as 1 on an 8086/80186 and as 0 on a 286 in real
    ; mode; a 386 keeps what is written.
%ifdef DOS_FORCE_NO_386
    jmp refuse_386
%endif
    pushf
    pop ax
    mov cx, ax
    and ax, 0x0FFF
    push ax
    popf
    pushf
    pop ax
    and ax, 0xF000
    cmp ax, 0xF000
    je refuse_386
    mov ax, cx
    or ax, 0xF000
    push ax
    popf
    pushf
    pop ax
    push cx
    popf
    test ax, 0xF000
    jz refuse_386

    ; Real mode, not a V86 task under a monitor such as EMM386: flat real
    ; mode needs to load the GDT and leave protected mode, which a monitor
    ; does not allow. The machine status word's PE bit reads 1 in V86 mode.
%ifdef DOS_FORCE_V86
    jmp refuse_v86
%endif
    smsw ax
    test al, 1
    jnz refuse_v86

    ; One stack for the whole run, inside the image, with SS = DS (the
    ; compiler takes the addresses of locals as offsets from DS).
    cli
    mov ax, cs
    mov ds, ax
    mov es, ax
    mov ss, ax
    mov esp, stack_top
    sti
    cld

    ; Clear .bss (the file carries zeros there, but an .EXE's load need not).
    mov di, bss_start
    mov cx, bss_end
    sub cx, di
    xor al, al
    rep stosb
    mov [dos_prefix_segment], ds

    call enter_flat_real_mode

%ifdef DOS_FILL_STACKS
    ; Fill both stacks with a pattern so the report can find their
    ; high-water marks.
    extern stack_bottom, isr_stack_bottom
    mov di, stack_bottom
    mov cx, sp
    sub cx, 16               ; leave what is in use now
    sub cx, di
    mov al, 0xA5
    rep stosb
    mov di, isr_stack_bottom
    mov cx, isr_stack_top
    sub cx, di
    rep stosb
%endif

    call dword dos_main      ; never returns: the program ends through DOS
    mov ax, 0x4CFF
    int 0x21

refuse_386:
    mov dx, message_386
    mov ax, 0x4C01
    jmp refuse
refuse_v86:
    mov dx, message_v86
    mov ax, 0x4C02
refuse:
    push ax
    mov ah, 0x09
    int 0x21
    pop ax
    int 0x21

; Loads DS, ES, FS and GS once in protected mode with a 4 GiB data descriptor
; and returns to real mode at once: the segment registers keep those limits
; while real-mode loads change only their bases.
enter_flat_real_mode:
    pushf
    cli
    xor eax, eax
    mov ax, cs
    shl eax, 4
    add eax, flat_gdt
    mov [flat_gdtr + 2], eax
    o32 lgdt [flat_gdtr]
    mov eax, cr0
    or al, 1
    mov cr0, eax
    jmp short .protected
.protected:
    mov bx, flat_data_selector
    mov ds, bx
    mov es, bx
    mov fs, bx
    mov gs, bx
    and al, 0xFE
    mov cr0, eax
    jmp short .real
.real:
    mov ax, cs
    mov ds, ax
    mov es, ax
    xor bx, bx
    mov fs, bx
    mov gs, bx
    popf
    ret

; Back on the interrupted code's stack with its registers, the handler's
; level left.
%macro RESTORE_INTERRUPTED 0
    lss esp, [interrupted_esp]
    mov word [dos_isr_depth], 0
    pop gs
    pop fs
    pop es
    pop ds
    popad
%endmacro

; The interrupt entry that far_address_of hands out (the timer's, 1 kHz).
;
; The system's handler acknowledges the controller and re-enables interrupts
; at once, so the next timer interrupt can come while it still runs. Handed to
; the handler nested, such an interrupt ran the player's phases in the middle
; of a tick or of phase 5 (which counts ms_since_tick through 4 again), each
; of those again longer than a millisecond on a slow machine: the nesting
; deepened without end until the interrupt stack ran over the foreground's
; and the program's data (DOSBox at 3000 cycles, QEMU at 2 million
; instructions a second). So the handler never nests: an interrupt that comes
; while it runs is only acknowledged (the controller must hear it at once, or
; the timer's next interrupts are lost) and counted, and the outermost level
; runs the handler once more for each counted one before it returns. The
; music's interrupts all run, in order, a little late; the foreground gets
; what time is left. The handler's own acknowledgement in such a late run is
; dropped by out8, so the controller hears one per interrupt.
;
; The outermost level saves every register, loads DS = ES = the program's
; segment, switches to the interrupt stack and calls the C++ handler. When the
; last run asked for the chaining jump, it jumps to that far address with the
; interrupt's frame still in place and all registers as they were when the
; interrupt came; an earlier run's chain target is called as an interrupt
; would reach it (pushf, far call; it returns with iret).
dos_interrupt_entry:
    cmp word [cs:dos_isr_depth], 0
    jne .count_only
    mov word [cs:dos_isr_depth], 1
    pushad
    push ds
    push es
    push fs
    push gs
    mov ax, cs
    mov ds, ax
    mov es, ax
    cld
    mov [interrupted_esp], esp
    mov [interrupted_ss], ss
    mov ss, ax
    mov esp, isr_stack_top
.run:
    call dword dos_interrupt_body
    cli
    mov eax, [dos_chain_target]
    test eax, eax
    jz .chain_done
    mov dword [dos_chain_target], 0
    cmp word [dos_isr_pending], 0
    je .leave_by_chain
    mov [chain_jump], eax
    pushf
    call far [chain_jump]
    cli
.chain_done:
    cmp word [dos_isr_pending], 0
    je .leave
    dec word [dos_isr_pending]
    mov byte [dos_eoi_sent], 1
    jmp .run
.leave:
    RESTORE_INTERRUPTED
    iret
.leave_by_chain:
    ; Interrupts stay disabled from the cli above to the jump, so the one
    ; slot cannot be overwritten by another interrupt.
    mov [chain_jump], eax
    RESTORE_INTERRUPTED
    jmp far [cs:chain_jump]

.count_only:
    ; Interrupts stay disabled here (an interrupt gate cleared IF).
    push ax
    mov al, 0x20             ; non-specific end of interrupt
    out 0x20, al
    pop ax
    inc word [cs:dos_isr_pending]
    add dword [cs:dos_isr_deferred], 1
    iret

section .data progbits alloc write noexec align=4

flat_data_selector equ 8
flat_gdtr:
    dw flat_gdt_end - flat_gdt - 1
    dd 0                     ; the GDT's linear address, set at start-up
align 8
flat_gdt:
    dq 0
    ; base 0, limit 0xFFFFF pages (4 GiB), present, ring 0, read/write data
    dw 0xFFFF, 0x0000
    db 0x00, 0x92, 0x8F, 0x00
flat_gdt_end:

message_386: db "GF1TORUS needs a 386 or later processor.", 13, 10, "$"
message_v86: db "GF1TORUS needs real mode: remove EMM386 or other V86 monitors.", 13, 10, "$"

section .bss nobits alloc write noexec align=4
dos_prefix_segment: resw 1
dos_isr_depth: resw 1           ; 1 while the handler runs, else 0
resw 1
dos_isr_pending: resw 1         ; interrupts counted, not yet run
dos_eoi_sent: resb 1            ; this run's end of interrupt went out already
resb 1
dos_isr_deferred: resd 1        ; interrupts run late, in all
interrupted_esp: resd 1
interrupted_ss: resw 1
resw 1
chain_jump: resd 1
dos_chain_target: resd 1        ; where the run asked to chain, or 0

section .note.GNU-stack noalloc noexec nowrite progbits
