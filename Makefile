# Two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: deps build run test bench clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/src/app/Settings

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure

bench:
	@bash scripts/install-deps.sh --bench
	@cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-release -j $(JOBS) --target Settings baseline settings_bench
	@bash bench/run.sh build-release

clean:
	rm -rf $(BUILD) build-release

# Desktop install: make install [PREFIX=/usr] [DESTDIR=/tmp/stage]; make validate
# checks the installed menu entry and AppStream file; make e2e drives the real
# program under Xvfb (screenshots in $(BUILD)/e2e).
PREFIX ?= /usr/local
.PHONY: install validate e2e

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

validate: build
	@bash scripts/install-deps.sh --validate
	@bash scripts/validate-install.sh $(BUILD)

e2e: build
	@bash tests/e2e/run.sh $(BUILD)
