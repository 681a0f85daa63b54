# The build settings every test build shares (build-test/, build-asan/, build-tsan/); sourced by
# test.sh and sanitizer-build.sh. The account server and the web site point at loopback ports,
# where the end-to-end tests run a fake account server and watch what the URL opener is handed,
# and a reminder minute lasts one second, so a reminder arrives within seconds.
# LUMAQUILL_TEST_API_PORT and LUMAQUILL_TEST_WEBSITE_PORT move the ports.
test_build_options=(
  -DBUILD_TESTING=ON
  -DLUMAQUILL_API_BASE_URL="http://127.0.0.1:${LUMAQUILL_TEST_API_PORT:-47811}/api/v1"
  -DLUMAQUILL_WEBSITE_URL="http://127.0.0.1:${LUMAQUILL_TEST_WEBSITE_PORT:-47812}"
  -DLUMAQUILL_REMINDER_MINUTE_MS=1000
)
