// Runs a program whose close() of one descriptor fails with a given
// errno, as a close on NFS can fail after every write worked. The C
// library's own close calls are caught too, which a preload would miss.
//
// usage: close_fails FD ERRNO PROGRAM [ARG...]
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#define ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define ARCH AUDIT_ARCH_AARCH64
#else
#error "close_fails: no seccomp architecture for this processor"
#endif

int main(int argc, char **argv)
{
	if (argc < 4) {
		std::fprintf(stderr, "usage: close_fails fd errno program [arg ...]\n");
		return 2;
	}
	auto fd = static_cast<unsigned>(std::atoi(argv[1]));
	auto err = static_cast<unsigned>(std::atoi(argv[2]));
	sock_filter filter[] = {
		// Another architecture's call numbers mean other calls.
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ARCH, 1, 0),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close, 0, 3),
		// The descriptor is an int: the argument's low 32 bits.
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, fd, 0, 1),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (err & SECCOMP_RET_DATA)),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
	};
	sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
	if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
		std::fprintf(stderr, "close_fails: seccomp: %s\n", std::strerror(errno));
		return 2;
	}
	execvp(argv[3], argv + 3);
	std::fprintf(stderr, "close_fails: %s: %s\n", argv[3], std::strerror(errno));
	return 2;
}
