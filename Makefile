# The two commands of the README: `make demo` and `make test`.
BUILD := build
ASAN_BUILD := build-asan
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTPUTIL_WERROR=ON

.PHONY: demo test build deps

deps:
	@tools/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD)

# A demo folder of sample databases with a tp.ini whose path, written the
# old way, points into its DATA folder, and the help file; printing goes to
# demo/printer.txt.
demo: build
	mkdir -p demo/data
	$(BUILD)/tools/make_samples demo/data
	printf 'DATA\\\r\n1\r\n' > demo/tp.ini
	cp doc/tallypad.hlp demo/
	cd demo && TPUTIL_PRINTER=printer.txt ../$(BUILD)/tputil

# The sanitizers' build at the level they are usually run at: -O1 keeps the
# instrumented tests quick for much less compile time than -O2, and line
# tables are all their reports need to name the place.
ASAN_FLAGS := -DTPUTIL_SANITIZE=ON -DTPUTIL_BENCHMARKS=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"

# The tests of code that starts a BackgroundJob run once more under the
# thread sanitizer: the block file's read ahead, the record count in
# stretches, the report's parts side by side, the files written behind (the
# native files' among them, through the program itself). A suite of threaded
# code joins the list. Only the test program and what it runs are built.
TSAN_BUILD := build-tsan
TSAN_FLAGS := -DTPUTIL_SANITIZE_THREAD=ON -DTPUTIL_BENCHMARKS=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
THREADED_TESTS := BackgroundJob*:BlockFile.*:CountRecords.*:ReportBody.*:TextFiles.*:NativeExport.*:RecordStretches.*:NativeStretches.*:ParquetStretches.*:CodePagesInStretches.*

# The tests also read dBase files written by other programs, taken from
# Debian packages into $(REAL_DBF) when apt and the network allow.
REAL_DBF := $(CURDIR)/$(BUILD)/real-dbf

# The terminal runs in tmux tell the program tmux's own terminal type in one
# build and xterm's in the other: the keys must work under both.
test: build
	@tools/fetch-real-dbf $(REAL_DBF)
	cd $(BUILD) && TPUTIL_REAL_DBF_DIR=$(REAL_DBF) TPUTIL_TEST_TERM=tmux-256color ctest --output-on-failure -j4
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) $(ASAN_FLAGS) >/dev/null
	cmake --build $(ASAN_BUILD)
	cd $(ASAN_BUILD) && TPUTIL_REAL_DBF_DIR=$(REAL_DBF) TPUTIL_TEST_TERM=xterm-256color ctest --output-on-failure -j4
	cmake -S . -B $(TSAN_BUILD) $(CMAKE_FLAGS) $(TSAN_FLAGS) >/dev/null
	cmake --build $(TSAN_BUILD) --target tputil_tests
	cd $(TSAN_BUILD)/tests && ./tputil_tests --gtest_filter='$(THREADED_TESTS)' --gtest_brief=1
