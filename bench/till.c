/*
 * bench/till FIND N CODES-FILE [ARGS...]: a till's check, one code in
 * flight: starts FIND -u -F json ARGS..., writes a code of CODES-FILE
 * (one a line, taken in turn), reads its answer's line, and again, N
 * times; prints the checks a second.
 */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <sys/wait.h>

static double now(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char **argv)
{
	if (argc < 4) {
		fprintf(stderr, "usage: till FIND N CODES-FILE [ARGS...]\n");
		return 2;
	}
	long n = strtol(argv[2], NULL, 10);
	FILE *list = fopen(argv[3], "r");
	static char codes[1 << 20];
	size_t have = list ? fread(codes, 1, sizeof codes - 1, list) : 0;
	if (have == 0) {
		perror(argv[3]);
		return 2;
	}
	int to[2], from[2];
	if (pipe(to) != 0 || pipe(from) != 0) {
		perror("pipe");
		return 2;
	}
	pid_t child = fork();
	if (child == 0) {
		char **args = calloc((size_t)argc + 2, sizeof *args);
		args[0] = argv[1];
		args[1] = "-u";
		args[2] = "-F";
		args[3] = "json";
		for (int i = 4; i < argc; i++)
			args[i] = argv[i];
		dup2(to[0], 0);
		dup2(from[1], 1);
		close(to[1]);
		close(from[0]);
		execv(argv[1], args);
		perror(argv[1]);
		_exit(127);
	}
	close(to[0]);
	close(from[1]);
	FILE *answers = fdopen(from[0], "r");
	char line[1 << 16];
	size_t at = 0;
	double start = now();
	for (long i = 0; i < n; i++) {
		char *nl = memchr(codes + at, '\n', have - at);
		size_t len = (size_t)(nl - (codes + at)) + 1;
		if (write(to[1], codes + at, len) != (ssize_t)len || !fgets(line, sizeof line, answers)) {
			fprintf(stderr, "till: no answer to check %ld\n", i);
			return 1;
		}
		at += len;
		if (at >= have)
			at = 0;
	}
	double took = now() - start;
	close(to[1]);
	waitpid(child, NULL, 0);
	printf("%.0f checks/s (%ld in %.3f s)\n", (double)n / took, n, took);
	return 0;
}
