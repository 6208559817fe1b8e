// Start-up of randlist.com. DOS loads a .COM file at offset 0x100 of one
// segment, names that segment in CS, DS, ES and SS, points SP near its
// top, and jumps to the first byte. The command tail at 0x80 is not read.
//
// The compiled code uses 32-bit registers in real mode, so the upper
// halves of ESP and EBP must be zero: a stack address past 64 KB faults.
// DOS does not clear the memory past the end of the file, where .bss is.
// main's result becomes the exit code (ERRORLEVEL).
asm(R"(
	.section .text.start, "ax", @progbits
	.globl _start
_start:
	movzwl	%sp, %esp
	xorl	%ebp, %ebp
	cld
	movw	$__bss_start, %di
	movw	$__bss_end, %cx
	subw	%di, %cx
	xorb	%al, %al
	rep stosb
	calll	main
	# int 21h AH=4Ch, "terminate with return code": AL is the code.
	movb	$0x4c, %ah
	int	$0x21
)");
