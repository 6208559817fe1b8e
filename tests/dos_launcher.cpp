// LAUNCH.COM: starts RANDLIST.COM twice in one DOS session, as another
// program would, and keeps what each run did in files for the tests.
//
// Run 1 writes to A:\OUT1.TXT, on a floppy that is full; run 2 to
// OUT2.TXT, on C:, where it must write the whole list as if run 1 had
// never been. Each run's standard error goes to ERR1.TXT or ERR2.TXT, and
// RC.TXT gets the two exit codes as digits ('/' where the child could not
// be started). Each child starts with the direction flag set, and while
// it runs the DOS date and time come from a script: a clock that passes
// midnight just after the first reading of the date.

extern "C" {
int exec_child();
void hook_install();
void hook_remove();
}

asm(R"(
	.text
# int exec_child(void): runs RANDLIST.COM; its exit code, or -1. DOS 2.x
# keeps no register but CS:IP across EXEC, so SS:SP is kept through CS.
	.globl	exec_child
exec_child:
	pushl	%ebx
	pushl	%esi
	pushl	%edi
	pushl	%ebp
	movb	$0, %cs:date_read
	movw	%cs, %ax
	movw	%ax, params + 4
	movw	%ax, params + 8
	movw	%ax, params + 12
	movw	%sp, %cs:saved_sp
	movw	%ss, %cs:saved_ss
	movw	$program, %dx
	movw	$params, %bx
	movw	$0x4B00, %ax
	std
	int	$0x21
	cli
	movw	%cs:saved_ss, %ss
	movw	%cs:saved_sp, %sp
	sti
	cld
	movzwl	%sp, %esp
	movw	%cs, %bx
	movw	%bx, %ds
	movw	%bx, %es
	jc	1f
	movb	$0x4D, %ah
	int	$0x21
	movzbl	%al, %eax
	jmp	2f
1:	movl	$-1, %eax
2:	popl	%ebp
	popl	%edi
	popl	%esi
	popl	%ebx
	retl

# The int 21h hook: AH=2Ah and AH=2Ch from the script, the rest to DOS.
# Only CS is ours while the child runs.
clock_hook:
	cmpb	$0x2A, %ah
	je	3f
	cmpb	$0x2C, %ah
	je	5f
	ljmpw	*%cs:old_vector
3:	cmpb	$0, %cs:date_read
	jne	4f
	movb	$1, %cs:date_read
	movw	$2026, %cx
	movw	$0x0C1F, %dx
	movb	$4, %al
	iret
4:	movw	$2027, %cx
	movw	$0x0101, %dx
	movb	$5, %al
	iret
5:	xorw	%cx, %cx
	xorw	%dx, %dx
	iret

	.globl	hook_install
hook_install:
	pushl	%ebx
	movw	$0x3521, %ax
	int	$0x21
	movw	%bx, old_vector
	movw	%es, old_vector + 2
	movw	%ds, %ax
	movw	%ax, %es
	movw	$clock_hook, %dx
	movw	$0x2521, %ax
	int	$0x21
	popl	%ebx
	retl

	.globl	hook_remove
hook_remove:
	pushw	%ds
	movw	old_vector, %dx
	movw	old_vector + 2, %ax
	movw	%ax, %ds
	movw	$0x2521, %ax
	int	$0x21
	popw	%ds
	retl

	.data
program:
	.asciz	"RANDLIST.COM"
# The environment (0: a copy of ours), the command tail and two FCBs,
# each a far pointer whose segment exec_child fills in.
params:
	.word	0
	.word	tail, 0
	.word	fcb, 0
	.word	fcb, 0
tail:
	.byte	0, 0x0D
fcb:
	.byte	0
	.ascii	"           "
	.fill	25, 1, 0
old_vector:
	.word	0, 0
saved_sp:
	.word	0
saved_ss:
	.word	0
date_read:
	.byte	0
)");

namespace {

// int 21h with AX, BX, CX and DS:DX; AX, or -1 where DOS set the carry.
int dos(unsigned ax, unsigned bx, unsigned cx, const void *dx)
{
	unsigned char carry;
	asm volatile("int $0x21\n\tsetc %1"
		: "+a"(ax), "=qm"(carry), "+b"(bx), "+c"(cx)
		: "d"(dx)
		: "memory", "cc");
	return carry ? -1 : static_cast<int>(ax & 0xFFFF);
}

int create(const char *name)
{
	return dos(0x3C00, 0, 0, name);
}

void close(int handle)
{
	dos(0x3E00, static_cast<unsigned>(handle), 0, nullptr);
}

int duplicate(int handle)
{
	return dos(0x4500, static_cast<unsigned>(handle), 0, nullptr);
}

void move(int from, int to)
{
	dos(0x4600, static_cast<unsigned>(from), static_cast<unsigned>(to), nullptr);
}

// Runs the child with its standard output and error in new files, since
// EXEC does no redirection, or its standard output closed where out is
// null; its exit code.
int run(const char *out, const char *err)
{
	int saved_out = duplicate(1), saved_err = duplicate(2);
	int e = create(err);
	if (out != nullptr) {
		int o = create(out);
		move(o, 1);
		close(o);
	} else {
		close(1);
	}
	move(e, 2);
	close(e);
	int code = exec_child();
	move(saved_out, 1);
	move(saved_err, 2);
	close(saved_out);
	close(saved_err);
	return code;
}

}

int main()
{
	// The child needs memory of its own: keep 64 KB, the stack at FFFEh
	// included, and give the rest back.
	unsigned ax = 0x4A00, bx = 0x1000;
	asm volatile("int $0x21" : "+a"(ax), "+b"(bx) : : "memory", "cc");
	hook_install();
	char codes[3];
	codes[0] = static_cast<char>('0' + run("A:\\OUT1.TXT", "ERR1.TXT"));
	codes[1] = static_cast<char>('0' + run("OUT2.TXT", "ERR2.TXT"));
	codes[2] = static_cast<char>('0' + run(nullptr, "ERR3.TXT"));
	hook_remove();
	int h = create("RC.TXT");
	dos(0x4000, static_cast<unsigned>(h), sizeof codes, codes);
	close(h);
	return 0;
}
