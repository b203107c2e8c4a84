# make run            build what it runs (the executables, drive C:), then open the window
# make install        build, then install into PREFIX (default /usr/local), stripped
# make deb            build, then make the Debian package build/tolva_VERSION_ARCH.deb
# make pictures       remake the README's pictures from the scripts in tools/pictures (and the page's)
# make test           build, then run every test
# make test-sanitize  the same with AddressSanitizer and UndefinedBehaviorSanitizer (no benchmarks)
# make test-clang     the same built with clang, every library instrumented for fuzzing
# make fuzz           run every fuzzer for FUZZ_SECONDS (default 600), FUZZ_JOBS (4) at once
# make bench          build optimised, then run the benchmarks
# make web            build the page into build-web/site (Emscripten; a native build comes first)
# make serve-web      build the page, then serve it on 127.0.0.1 (WEB_PORT, default 8080)
# make test-web       build the page, then check it in headless Chromium
# make bench-web      build the page, then measure its size, start and idle CPU in Chromium
#                     (BENCH_WEB_OPTIONS="--baseline-site=DIR ..." passes options, bench/README.md)
# make clean          remove the build folders
#
# WERROR=1 makes compiler warnings errors in the build folders it builds (CI passes it);
# WERROR=0 turns that off again.
#
# Missing Debian packages are installed when run as root; otherwise the apt-get line is shown.

BUILD ?= build
BUILD_SANITIZE ?= build-sanitize
BUILD_BENCH ?= build-bench
BUILD_FUZZ ?= build-fuzz
BUILD_WEB ?= build-web
WEB_PORT ?= 8080
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 4
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
WERROR_OPTION = $(if $(WERROR),-DTOLVA_WERROR=$(if $(filter 1 ON on yes,$(WERROR)),ON,OFF))
# $(call werror,DIR): sets TOLVA_WERROR in DIR when WERROR is given, so a kept folder follows it too.
werror = $(if $(WERROR),cmake -S . -B $(1) $(WERROR_OPTION) >/dev/null)
WEB_PACKAGES := emscripten binaryen
WEB_TEST_PACKAGES := chromium
PACKAGES := cmake ninja-build clang-format help2man desktop-file-utils appstream g++ clang libclang-rt-14-dev libgtest-dev libbenchmark-dev libsdl2-dev libpng-dev libvterm-dev libcli11-dev libtomlplusplus-dev pkg-config dosbox vim-tiny procps bc libglib2.0-dev libgdk-pixbuf-2.0-dev librsvg2-common
# The window benchmarks drive the window on an X server of their own through XTEST.
bench: PACKAGES += libxtst-dev xvfb

.PHONY: run install deb pictures test test-sanitize test-clang fuzz bench clean packages web serve-web test-web bench-web web-packages test-web-packages

# $(call install_missing,PACKAGES): installs the missing ones as root, else names them and stops.
define install_missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Install them with:"; \
	    echo "  sudo apt-get install$$missing"; \
	    exit 1; \
	  fi; \
	fi
endef

packages:
	$(call install_missing,$(PACKAGES))

web-packages:
	$(call install_missing,$(WEB_PACKAGES))
	tools/need_npm.sh

test-web-packages:
	$(call install_missing,$(WEB_PACKAGES) $(WEB_TEST_PACKAGES))

$(BUILD)/build.ninja: | packages
	cmake -S . -B $(BUILD) -G Ninja $(WERROR_OPTION)

$(BUILD_SANITIZE)/build.ninja: | packages
	cmake -S . -B $(BUILD_SANITIZE) -G Ninja -DTOLVA_SANITIZE=ON -DTOLVA_BUILD_BENCH=OFF $(WERROR_OPTION)

$(BUILD_FUZZ)/build.ninja: | packages
	CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -G Ninja -DTOLVA_FUZZ=ON -DTOLVA_BUILD_BENCH=OFF $(WERROR_OPTION)

$(BUILD_BENCH)/build.ninja: | packages
	cmake -S . -B $(BUILD_BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVA_BUILD_TESTS=OFF $(WERROR_OPTION)

run: packages $(BUILD)/build.ninja
	$(call werror,$(BUILD))
	cmake --build $(BUILD) -j $(JOBS) --target tolva_runnable
	$(BUILD)/tolva

install: packages $(BUILD)/build.ninja
	$(call werror,$(BUILD))
	cmake --build $(BUILD) -j $(JOBS) --target tolva_installable
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The page's picture needs the page and Chromium, as test-web does.
pictures: test-web-packages web
	cmake --build $(BUILD) -j $(JOBS) --target tolva_runnable tolva_pictureview
	tools/make_pictures.sh $(BUILD)
	tools/with_browser.sh $(BUILD) $(BUILD_WEB) tools/pictures/web_page.mjs

# dpkg-shlibdeps (dpkg-dev) works out the package's library dependencies.
deb: PACKAGES += dpkg-dev
deb: packages $(BUILD)/build.ninja
	$(call werror,$(BUILD))
	cmake --build $(BUILD) -j $(JOBS) --target tolva_installable
	cd $(BUILD) && cpack -G DEB

test: packages $(BUILD)/build.ninja
	$(call werror,$(BUILD))
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

test-sanitize: packages $(BUILD_SANITIZE)/build.ninja
	$(call werror,$(BUILD_SANITIZE))
	cmake --build $(BUILD_SANITIZE) -j $(JOBS)
	ctest --test-dir $(BUILD_SANITIZE) -j $(JOBS) --output-on-failure

test-clang: packages $(BUILD_FUZZ)/build.ninja
	$(call werror,$(BUILD_FUZZ))
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	ctest --test-dir $(BUILD_FUZZ) -j $(JOBS) --output-on-failure

fuzz: packages $(BUILD_FUZZ)/build.ninja
	$(call werror,$(BUILD_FUZZ))
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	tools/run_fuzzers.sh $(BUILD_FUZZ) $(FUZZ_SECONDS) $(FUZZ_JOBS)

bench: packages $(BUILD_BENCH)/build.ninja
	$(call werror,$(BUILD_BENCH))
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	@for b in $(BUILD_BENCH)/bench/bench_*; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; "$$b" || exit 1; \
	done

# The page packs the native build's installation tree and glyph tables, so those come first.
# Emscripten's JS optimiser needs Debian's acorn, which this node finds only on NODE_PATH.
web: packages web-packages $(BUILD)/build.ninja
	$(call werror,$(BUILD))
	cmake --build $(BUILD) -j $(JOBS) --target tolva_install_tree tolva_menu_screens tolva_glyphs
	[ -f $(BUILD_WEB)/build.ninja ] || emcmake cmake -S . -B $(BUILD_WEB) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  "-DCMAKE_CXX_FLAGS_RELEASE=-Oz -DNDEBUG" -DTOLVA_NATIVE_BUILD=$(abspath $(BUILD)) $(WERROR_OPTION)
	$(call werror,$(BUILD_WEB))
	NODE_PATH=/usr/share/nodejs cmake --build $(BUILD_WEB) -j $(JOBS)
	@echo "The page is in $(BUILD_WEB)/site"

serve-web: web
	@echo "Serving the page at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C ends)"
	python3 -m http.server --bind 127.0.0.1 $(WEB_PORT) --directory $(BUILD_WEB)/site

test-web: test-web-packages web
	cmake --build $(BUILD) -j $(JOBS) --target tolva
	tools/with_browser.sh $(BUILD) $(BUILD_WEB) --test tests/web/page_test.mjs

bench-web: test-web-packages web
	cmake --build $(BUILD) -j $(JOBS) --target tolva
	tools/with_browser.sh $(BUILD) $(BUILD_WEB) bench/web_page.mjs $(BENCH_WEB_OPTIONS)

clean:
	rm -rf $(BUILD) $(BUILD_SANITIZE) $(BUILD_BENCH) $(BUILD_FUZZ) $(BUILD_WEB)
