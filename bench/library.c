/*
 * bench/library [MILLION-FILE]: the C library as a till keeps it: a
 * finder of 135 batches made (their bytes and seconds given), a check of
 * a code found (the median of five rounds of 20,000), and, where a file
 * of codes (one a line) is given, all of them in one search on every
 * CPU's thread, and their answers read through the accessors. A finder's
 * making is timed to the end of its first check, which puts its batches'
 * codes in order.
 */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <randlist.h>

#define BATCHES 135
#define ROUNDS 5

static double now(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int by_value(const void *a, const void *b)
{
	double x = *(const double *)a, y = *(const double *)b;
	return (x > y) - (x < y);
}

static double median(double *t)
{
	qsort(t, ROUNDS, sizeof *t, by_value);
	return t[ROUNDS / 2];
}

static char lists[BATCHES][RANDLIST_LIST_BYTES];

static randlist_finder *made(void)
{
	randlist_finder *f = randlist_finder_new();
	double before = 1e6;
	int i;
	randlist_finder_set_window(f, NULL, &before);
	for (i = 0; i < BATCHES; i++) {
		char name[32];
		double second = 5000 + i;
		sprintf(name, "b%d.txt", 5000 + i);
		if (randlist_finder_add_batch(f, name, lists[i], RANDLIST_LIST_BYTES, &second) != RANDLIST_OK) {
			fprintf(stderr, "library: %s\n", randlist_finder_message(f));
			exit(1);
		}
	}
	return f;
}

/* Every answer's fields read, as a caller copying them out would. */
static unsigned long read_all(const randlist_answers *a)
{
	unsigned long sum = 0;
	size_t i, n = randlist_answers_count(a);
	for (i = 0; i < n; i++) {
		sum += (unsigned long)randlist_answer_status(a, i) + strlen(randlist_answer_code(a, i));
		sum += randlist_answer_seed(a, i) + randlist_answer_entry(a, i) + randlist_answer_seconds(a, i);
		sum += randlist_answer_suggestions(a, i) + randlist_answer_places(a, i);
	}
	return sum;
}

static void million(const char *path)
{
	FILE *in = fopen(path, "r");
	static char line[64];
	char **codes = NULL;
	size_t n = 0, cap = 0;
	randlist_finder *f = randlist_finder_new();
	randlist_answers *a = NULL;
	double t;
	if (in == NULL) {
		perror(path);
		exit(1);
	}
	while (fgets(line, sizeof line, in) != NULL) {
		line[strcspn(line, "\r\n")] = '\0';
		if (n == cap)
			codes = realloc(codes, (cap = cap ? 2 * cap : 1024) * sizeof *codes);
		codes[n++] = strdup(line);
	}
	fclose(in);
	randlist_finder_set_threads(f, (int)sysconf(_SC_NPROCESSORS_ONLN));
	t = now();
	if (randlist_finder_find(f, (const char *const *)codes, n, &a) != RANDLIST_OK) {
		fprintf(stderr, "library: %s\n", randlist_finder_message(f));
		exit(1);
	}
	t = now() - t;
	{
		double r = now();
		unsigned long sum = read_all(a);
		r = now() - r;
		printf("library: %lu codes found in C: %.0f ms, their answers read: %.0f ms (%lu)\n", (unsigned long)n,
			1e3 * t, 1e3 * r, sum % 10);
	}
	randlist_answers_free(a);
	randlist_finder_free(f);
}

int main(int argc, char **argv)
{
	double make[ROUNDS], check[ROUNDS];
	randlist_finder *f = NULL;
	const char *code;
	int i, k;
	for (i = 0; i < BATCHES; i++)
		randlist_list_of_seed((unsigned)(5000 + i), lists[i], RANDLIST_LIST_BYTES);
	{
		static char first[13];
		memcpy(first, lists[0] + strcspn(lists[0], "\n") + 1 + 7 * 13, 12);
		code = first;
	}
	for (i = 0; i < ROUNDS; i++) {
		double t = now();
		randlist_answers *a;
		if (f != NULL)
			randlist_finder_free(f);
		f = made();
		randlist_finder_find(f, &code, 1, &a);
		randlist_answers_free(a);
		make[i] = now() - t;
	}
	for (i = 0; i < ROUNDS; i++) {
		double t = now();
		for (k = 0; k < 20000; k++) {
			randlist_answers *a;
			if (randlist_finder_find(f, &code, 1, &a) != RANDLIST_OK || randlist_answer_status(a, 0) != RANDLIST_FOUND) {
				fprintf(stderr, "library: %s not found\n", code);
				return 1;
			}
			randlist_answers_free(a);
		}
		check[i] = (now() - t) / 20000;
	}
	printf("library: a finder of 135 batches made in C, to its first answer: %.1f ms\n", 1e3 * median(make));
	printf("library: one check in C, 135 batches, code found: %.1f us\n", 1e6 * median(check));
	randlist_finder_free(f);
	if (argc > 1)
		million(argv[1]);
	return 0;
}
