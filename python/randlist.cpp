// The Python module randlist, on the library's functions (randlist.h):
// the list of a second, and a finder of the shop's batches whose answers
// are objects with the library's fields.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <variant>
#include <vector>

#include <randlist.h>

namespace py = pybind11;

namespace {

const char *const STATUS[] = {"found", "other list", "not found", "invalid", "incomplete", "empty"};
const char *const MADE[] = {nullptr, "window", "file", "given"};

struct answer {
	std::string code, status;
	std::optional<unsigned> seed, entry;
	std::optional<long long> second;
	std::optional<unsigned long> seconds;
	std::optional<std::string> batch, made;
	std::vector<std::string> suggest;
	std::vector<std::pair<unsigned, unsigned>> places;
};

struct finder {
	randlist_finder *f;
	~finder() { randlist_finder_free(f); }
};

void check(randlist_finder *f, int result)
{
	if (result == RANDLIST_ERROR_MEMORY)
		throw std::bad_alloc();
	if (result != RANDLIST_OK)
		throw py::value_error(randlist_finder_message(f));
}

std::string list_of(long long second, bool local_clock)
{
	std::string list(RANDLIST_LIST_BYTES, '\0');
	if (randlist_list_of_second(static_cast<double>(second), local_clock, &list[0], list.size()) != RANDLIST_OK)
		throw py::value_error("second: expected Unix seconds within the years 0000 to 9999");
	return list;
}

// A batch's file: its bytes, and its time, which gives its second where
// it was not copied since.
void add_file(finder *self, const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		throw py::value_error(path + ": cannot be read");
	std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	struct stat st;
	double t = ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_mtime) : 0;
	check(self->f, randlist_finder_add_file(self->f, path.c_str(), bytes.data(), bytes.size(), &t));
}

using batch_arg = std::variant<std::string, std::tuple<std::string, py::bytes>,
	std::tuple<std::string, py::bytes, long long>>;

void add(finder *self, const batch_arg &b)
{
	if (const auto *path = std::get_if<std::string>(&b)) {
		add_file(self, *path);
		return;
	}
	std::string name, bytes;
	std::optional<double> second;
	if (const auto *t = std::get_if<1>(&b)) {
		name = std::get<0>(*t);
		bytes = std::get<1>(*t);
	} else {
		const auto &t3 = std::get<2>(b);
		name = std::get<0>(t3);
		bytes = std::get<1>(t3);
		second = static_cast<double>(std::get<2>(t3));
	}
	check(self->f, randlist_finder_add_batch(self->f, name.c_str(), bytes.data(), bytes.size(),
		second ? &*second : nullptr));
}

finder *make(const std::vector<batch_arg> &batches, std::optional<long long> after, std::optional<long long> before,
	bool local_clock, bool local_times, int threads)
{
	auto *self = new finder{randlist_finder_new()};
	if (self->f == nullptr) {
		delete self;
		throw std::bad_alloc();
	}
	try {
		double a = after ? static_cast<double>(*after) : 0, b = before ? static_cast<double>(*before) : 0;
		check(self->f, randlist_finder_set_local(self->f, local_clock, local_times));
		check(self->f, randlist_finder_set_threads(self->f, threads));
		check(self->f, randlist_finder_set_window(self->f, after ? &a : nullptr, before ? &b : nullptr));
		for (const batch_arg &batch : batches)
			add(self, batch);
	} catch (...) {
		delete self;
		throw;
	}
	return self;
}

// A search's answers, each made an Answer when asked for: a million
// codes' answers are kept as the library gives them, not as a million
// objects.
struct answers {
	randlist_answers *a;
	~answers() { randlist_answers_free(a); }
};

answer answer_at(const randlist_answers *a, std::size_t i)
{
	answer x;
	x.code = randlist_answer_code(a, i);
	int status = randlist_answer_status(a, i);
	x.status = STATUS[status];
	if (randlist_answer_places(a, i) > 0) {
		x.seed = randlist_answer_seed(a, i);
		x.entry = randlist_answer_entry(a, i);
		x.second = static_cast<long long>(randlist_answer_second(a, i));
		x.seconds = randlist_answer_seconds(a, i);
	}
	if (const char *batch = randlist_answer_batch(a, i))
		x.batch = batch;
	if (const char *made = MADE[randlist_answer_made(a, i)])
		x.made = made;
	for (std::size_t k = 0; k < randlist_answer_suggestions(a, i); k++)
		x.suggest.push_back(randlist_answer_suggestion(a, i, k));
	for (std::size_t k = 0; k < randlist_answer_places(a, i); k++)
		x.places.emplace_back(randlist_answer_place_seed(a, i, k), randlist_answer_place_entry(a, i, k));
	return x;
}

// The codes' texts as the strings hold them, which live as long as codes.
std::unique_ptr<answers> find(finder *self, const py::sequence &codes)
{
	if (py::isinstance<py::str>(codes) || py::isinstance<py::bytes>(codes))
		throw py::type_error("codes: expected a sequence of str, not one str");
	std::size_t n = codes.size();
	std::vector<py::object> held(n);
	std::vector<const char *> texts(n);
	for (std::size_t i = 0; i < n; i++) {
		held[i] = codes[i];
		if (!PyUnicode_Check(held[i].ptr()))
			throw py::type_error("codes: expected str, got " + std::string(py::str(held[i].get_type().attr("__name__"))));
		texts[i] = PyUnicode_AsUTF8(held[i].ptr());
		if (texts[i] == nullptr)
			throw py::error_already_set();
	}
	auto out = std::make_unique<answers>();
	out->a = nullptr;
	int result;
	{
		py::gil_scoped_release unlocked;
		result = randlist_finder_find(self->f, texts.data(), n, &out->a);
	}
	check(self->f, result);
	return out;
}

std::size_t index(const answers &self, long long i)
{
	auto n = static_cast<long long>(randlist_answers_count(self.a));
	if (i < 0)
		i += n;
	if (i < 0 || i >= n)
		throw py::index_error("answer index out of range");
	return static_cast<std::size_t>(i);
}

}

PYBIND11_MODULE(randlist, m)
{
	m.doc() = "The lists that randlist writes, and where a code of them comes from.";
	m.def("list_of", &list_of, py::arg("second"), py::arg("local_clock") = false,
		"The list that the clock second (Unix seconds) makes, as randlist writes it; read as a local clock's "
		"where local_clock is set.");
	py::class_<answer>(m, "Answer", "What a code is: its status, and where found its place and second.")
		.def_readonly("code", &answer::code, "The code in capitals, or the text as read where it is none.")
		.def_readonly("status", &answer::status,
			"'found', 'other list', 'not found', 'invalid', 'incomplete' or 'empty'.")
		.def_readonly("seed", &answer::seed, "Its place's list (0 to 65535), or None.")
		.def_readonly("entry", &answer::entry, "Its place's line in the list (1 to 500), or None.")
		.def_readonly("second", &answer::second, "The latest second of its place's list in the window, or None.")
		.def_readonly("seconds", &answer::seconds, "How many seconds of the window make its list, or None.")
		.def_readonly("batch", &answer::batch, "The batch it is in, or None.")
		.def_readonly("made", &answer::made, "How its batch's second is known: 'window', 'file', 'given', or None.")
		.def_readonly("suggest", &answer::suggest, "The codes a slip away from it.")
		.def_readonly("places", &answer::places, "Every (seed, entry) that holds it, its own first.")
		.def("__repr__", [](const answer &a) { return "<randlist.Answer " + a.code + " " + a.status + ">"; });
	auto sequence = py::class_<answers>(m, "Answers",
		"A search's answers, a sequence of Answer in the codes' order, each made when it is read.")
		.def("__len__", [](const answers &self) { return randlist_answers_count(self.a); })
		.def("__getitem__", [](const answers &self, long long i) { return answer_at(self.a, index(self, i)); })
		.def("__getitem__", [](const answers &self, const py::slice &at) {
			std::size_t start, stop, step, n;
			if (!at.compute(randlist_answers_count(self.a), &start, &stop, &step, &n))
				throw py::error_already_set();
			std::vector<answer> out;
			for (std::size_t k = 0; k < n; k++, start += step)
				out.push_back(answer_at(self.a, start));
			return out;
		})
		.def("__repr__", [](const answers &self) {
			return "<randlist.Answers of " + std::to_string(randlist_answers_count(self.a)) + ">";
		});
	py::module_::import("collections.abc").attr("Sequence").attr("register")(sequence);
	py::class_<finder>(m, "Finder",
		"A finder of the shop's batches and a window of seconds, used from one thread at a time.")
		.def(py::init(&make), py::arg("batches") = std::vector<batch_arg>{}, py::arg("after") = py::none(),
			py::arg("before") = py::none(), py::arg("local_clock") = false, py::arg("local_times") = false,
			py::arg("threads") = 1,
			"batches: paths of files randlist wrote (their times giving their seconds), or (name, bytes) or "
			"(name, bytes, second); after and before: the window's seconds (the latest at or before before alone "
			"where after is None; now where before is None); local_clock and local_times as randlist-find's -L and -z.")
		.def("find", &find, py::arg("codes"), "Answers: an Answer for each of the codes, in order.")
		.def("check", [](finder *self, const py::str &code) { return answer_at(find(self, py::make_tuple(code))->a, 0); },
			py::arg("code"), "The Answer for one code.");
}
