/* randlist.com: an image for offset 0x100 of its segment, the start-up
   code first. .bss follows the file and is not part of it. */
ENTRY(_start)

SECTIONS
{
	. = 0x100;
	.text : {
		KEEP(*(.text.start))
		*(.text .text.*)
	}
	.rodata : { *(.rodata .rodata.*) }
	.data : { *(.data .data.*) }
	__bss_start = .;
	.bss (NOLOAD) : { *(.bss .bss.*) *(COMMON) }
	__bss_end = .;
	/DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.init_array*) *(.ctors*) }
}

/* Nothing runs before main: code that needs a constructor must not link. */
ASSERT(__bss_end < 0xF000, "randlist.com: no room left for the stack")
