// Counting sorts, and parts made on several threads put back together:
// the finder's few ways of putting many things in order.
#ifndef BUCKETS_H
#define BUCKETS_H

#include <cstddef>
#include <vector>

// Makes start[b] the number of items item(i), for i from 0 to n - 1,
// whose bucket is less than b, for b from 0 to buckets: bucket b's items
// then go from start[b] to start[b + 1].
template <typename Start, typename Item, typename Bucket>
void buckets_count(std::size_t n, std::size_t buckets, Start *start, Item item, Bucket bucket)
{
	for (std::size_t b = 0; b <= buckets; b++)
		start[b] = 0;
	for (std::size_t i = 0; i < n; i++)
		start[bucket(item(i)) + 1]++;
	for (std::size_t b = 0; b < buckets; b++)
		start[b + 1] += start[b];
}

// Counts as buckets_count does, then calls place(item(i), at) for every
// item, at its place in bucket order, a bucket's items in the order of
// i. Each item is made twice rather than held.
template <typename Start, typename Item, typename Bucket, typename Place>
void buckets_sort(std::size_t n, std::size_t buckets, Start *start, Item item, Bucket bucket, Place place)
{
	buckets_count(n, buckets, start, item, bucket);
	std::vector<Start> fill(start, start + buckets);
	for (std::size_t i = 0; i < n; i++) {
		auto x = item(i);
		place(x, fill[bucket(x)]++);
	}
}

// The items of all the parts.
template <typename T>
std::size_t buckets_total(const std::vector<std::vector<T>> &parts)
{
	std::size_t total = 0;
	for (const auto &p : parts)
		total += p.size();
	return total;
}

// Appends every part to *out, in order, growing it once, and frees each
// part once taken: the parts and the whole are never all held at once.
template <typename T>
void buckets_join(std::vector<std::vector<T>> *parts, std::vector<T> *out)
{
	out->reserve(out->size() + buckets_total(*parts));
	for (auto &p : *parts) {
		out->insert(out->end(), p.begin(), p.end());
		std::vector<T>().swap(p);
	}
}

#endif
