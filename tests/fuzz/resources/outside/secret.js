// must never be served under the app origin
