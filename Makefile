# Two set-up commands: `make run` and `make test`. Both install what is missing first.
# The builds are CMake presets (CMakePresets.json): dev in build/, release in
# build-release/, asan in build-asan/, deb in build-deb/; BUILD, ASAN_BUILD and
# DEB_BUILD put one elsewhere.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: deps build run test bench clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset dev -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/src/app/Settings

test: build
	@bash scripts/install-deps.sh --xstorm
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure

bench:
	@bash scripts/install-deps.sh --bench
	@cmake --preset release >/dev/null
	@cmake --build build-release -j $(JOBS) --target Settings baseline settings_bench stop_at_mark
	@bash bench/run.sh build-release

clean:
	rm -rf $(BUILD) build-release $(DEB_BUILD) $(WIN_BUILD) $(WIN_TEST_BUILD)

# ---- Windows (docs/windows.md) -------------------------------------------------
# make windows-toolchain builds, once per version and flag set, a static Qt,
# libjpeg-turbo and GoogleTest for 64-bit Windows with MinGW-w64 into
# ~/.cache/settings-windows (half an hour the first time); make windows builds
# $(WIN_BUILD)/src/app/Settings.exe with them and packs it into the installer
# $(WIN_BUILD)/Settings-<version>-setup.exe. Neither is part of run or test.
WIN_BUILD ?= build-windows
WIN_TEST_BUILD ?= build-windows-test
.PHONY: windows-toolchain windows windows-test

windows-toolchain:
	@bash scripts/windows-toolchain.sh >/dev/null

windows:
	@prefix=$$(bash scripts/windows-toolchain.sh) && \
	  cmake --preset windows -B $(WIN_BUILD) -DSETTINGS_WINDOWS_PREFIX="$$prefix" >/dev/null
	@cmake --build $(WIN_BUILD) -j $(JOBS) --target Settings installer
	@ls -l $(WIN_BUILD)/src/app/Settings.exe $(WIN_BUILD)/Settings-*-setup.exe

# The test programs and the driver's fixture DLLs built for Windows (preset
# windows-test, $(WIN_TEST_BUILD)) and run by ctest through wine on Xvfb
# (tests/windows/test.sh); fails on any failure. docs/windows.md, "Tests under wine".
windows-test: windows
	@prefix=$$(bash scripts/windows-toolchain.sh) && \
	  cmake --preset windows-test -B $(WIN_TEST_BUILD) -DSETTINGS_WINDOWS_PREFIX="$$prefix" >/dev/null
	@cmake --build $(WIN_TEST_BUILD) -j $(JOBS) --target test_programs
	@bash tests/windows/test.sh $(WIN_TEST_BUILD)
	@bash tests/windows/program.sh $(WIN_BUILD) $(WIN_BUILD)/program-check
	@bash tests/windows/installer.sh $(WIN_BUILD) $(WIN_BUILD)/installer-check

# Desktop install: make install [PREFIX=/usr] [DESTDIR=/tmp/stage]; make validate
# checks the installed menu entry and AppStream file; make e2e drives the real
# program under Xvfb (screenshots in $(BUILD)/e2e).
PREFIX ?= /usr/local
.PHONY: install validate e2e desktops deb deb-check

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

validate: build
	@bash scripts/install-deps.sh --validate
	@bash tests/tools/validate-install.sh $(BUILD)

e2e: build
	@bash tests/e2e/run.sh $(BUILD)

# The desktop tier (tests/desktop/run.sh): the end-to-end run, the window manager
# checks and the platform layer's window tests under openbox, xfwm4, mutter, kwin
# and icewm, two monitors on Xorg's dummy driver, weston with XWayland, and
# GNOME's and Plasma's Wayland sessions (mutter, kwin_wayland) with XWayland.
# DESKTOPS picks parts, e.g. make desktops DESKTOPS="openbox wayland plasma-wayland".
DESKTOPS ?=
desktops: build
	@bash tests/desktop/run.sh $(BUILD) $(DESKTOPS)

# The Debian package settings_<version>_<arch>.deb in $(DEB_BUILD): a release
# build of the program alone with Debian's hardening flags, packed by CPack
# (prefix /usr, dependencies by dpkg-shlibdeps). make deb-check runs lintian on
# it, installs it with apt-get, runs and ends the installed program, removes it.
DEB_BUILD ?= build-deb
deb:
	@bash scripts/install-deps.sh
	@bash scripts/install-deps.sh --deb
	@export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	  cmake --preset deb -B $(DEB_BUILD) \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	@cmake --build $(DEB_BUILD) -j $(JOBS)
	@rm -f $(DEB_BUILD)/settings_*.deb
	@cd $(DEB_BUILD) && umask 022 && cpack -G DEB
	@ls -l $(DEB_BUILD)/settings_*.deb

deb-check: deb
	@bash tests/tools/deb-check.sh $(DEB_BUILD)

# ---- Reliability: sanitizers, random input storm, fuzzing, memcheck ----------
.PHONY: test-asan storm xstorm fuzz memcheck
ASAN_BUILD ?= build-asan
# Every report is fatal. Null-argument reports alone may be suppressed by the
# file tests/sanitizers/ubsan.supp (Qt's own inline code), so they report first
# and then halt_on_error stops the run. The compiler's side of it is the asan
# preset's flags.
FUZZ_SECONDS ?= 300
STORM_SEEDS ?= 8
STORM_ACTIONS ?= 25000

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer, leak checking on.
test-asan: deps
	@cmake --preset asan -B $(ASAN_BUILD) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen STORM_SEEDS=2 STORM_ACTIONS=5000 \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/tests/sanitizers/ubsan.supp \
	  ctest --output-on-failure -LE xstorm

# The long storm: STORM_SEEDS seeds (a count or a comma list) of STORM_ACTIONS actions each.
storm: build
	@QT_QPA_PLATFORM=offscreen STORM_SEEDS=$(STORM_SEEDS) STORM_ACTIONS=$(STORM_ACTIONS) $(BUILD)/tests/storm_tests

# The storm on a real X server under every window manager, XSTORM_SECONDS each,
# on a display the X server picks itself; screenshots in $(BUILD)/xstorm.
XSTORM_SECONDS ?= 600
XSTORM_MANAGERS ?= openbox xfwm4 mutter kwin icewm gnome-wayland plasma-wayland
xstorm: build
	@bash scripts/install-deps.sh --xstorm-all
	@for wm in $(XSTORM_MANAGERS); do \
	  bash tests/xstorm/run.sh $(BUILD) $$wm $(XSTORM_SECONDS) --shots $(CURDIR)/$(BUILD)/xstorm || exit 1; \
	done

# The rich-text reader under libFuzzer for FUZZ_SECONDS.
fuzz:
	@bash scripts/install-deps.sh --fuzz
	@bash tests/fuzz/run.sh $(FUZZ_SECONDS)

# The scripted session under valgrind memcheck.
memcheck: build
	@bash scripts/install-deps.sh --memcheck
	@QT_QPA_PLATFORM=offscreen valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
	  --errors-for-leak-kinds=definite --error-exitcode=1 --num-callers=30 \
	  --suppressions=tests/sanitizers/valgrind.supp $(BUILD)/tests/settings_session
