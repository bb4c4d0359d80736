# Web build: requests go through the browser's fetch (platform/net), not curl.
ketch_web_interface(CURL::libcurl)
set(CURL_FOUND TRUE)
