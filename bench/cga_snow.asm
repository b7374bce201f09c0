; A DOS program for the window benchmark's peer (bench/window_vs_dosbox.sh): sets the CGA's
; 320x200 four-colour mode and, at each vertical retrace, flips 400 pixels scattered over the
; screen, much as falling snow changes most rows of the screen in every frame. Any key ends it.
; Build: nasm -f bin -o SNOW.COM bench/cga_snow.asm
        org 100h
        mov ax, 0004h           ; mode 4: 320x200, four colours
        int 10h
        mov ax, 0B800h
        mov es, ax
        mov si, 1234h           ; the random numbers' seed
frame:  mov dx, 03DAh           ; wait for the next retrace to begin
.out:   in al, dx
        test al, 8
        jnz .out
.in:    in al, dx
        test al, 8
        jz .in
        mov cx, 400
.flake: mov ax, si              ; si = si * 25173 + 13849
        mov bx, 25173
        mul bx
        add ax, 13849
        mov si, ax
        mov di, ax
        and di, 3FFFh
        xor byte [es:di], 0C0h
        loop .flake
        mov ah, 1               ; a key waiting?
        int 16h
        jz frame
        xor ah, ah
        int 16h
        mov ax, 0003h
        int 10h
        ret
