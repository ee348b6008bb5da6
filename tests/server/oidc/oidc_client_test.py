#!/usr/bin/python3
"""The identity module against a standard OpenID Connect client (Authlib, from
Debian), as any native app would use it: discovery, PKCE S256, a loopback
redirect, the code exchange and the id token checked against the JWKS; then
the refusals a provider owes its clients; and the backend beside it: the
"google" login believes only a verified token, and each player reads and
marks only their own messages.

Usage: oidc_client_test.py PATH/TO/brindlewick-server
"""
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

import requests
from authlib.common.security import generate_token
from authlib.integrations.requests_client import OAuth2Session
from authlib.jose import JsonWebKey, jwt
from authlib.jose.errors import JoseError
from authlib.oauth2.rfc7636 import create_s256_code_challenge

SERVER = sys.argv.pop(1) if len(sys.argv) > 1 else "build/brindlewick-server"
CLIENT_ID = "brindlewick-desktop"
REDIRECT = "http://127.0.0.1:53682/callback"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    def __enter__(self):
        self.data = tempfile.TemporaryDirectory()
        self.port = free_port()
        env = dict(os.environ, BRINDLEWICK_SIGNING_KEY="OidcTestKey0123456789abcdefghi")
        self.process = subprocess.Popen(
            [SERVER, "--port", str(self.port), "--data", self.data.name],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
        # Over HTTPS, as the game speaks to it: every request trusts the authority the server made.
        lines = [self.process.stdout.readline() for _ in range(2)]
        if "listening" not in lines[-1]:
            raise RuntimeError("the server did not start: " + "".join(lines))
        os.environ["REQUESTS_CA_BUNDLE"] = os.path.join(self.data.name, "tls", "ca.pem")
        self.base = "https://127.0.0.1:%d" % self.port
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(10)
        self.data.cleanup()


class OidcClientTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server().__enter__()
        cls.issuer = cls.server.base + "/id"
        cls.config = requests.get(cls.issuer + "/.well-known/openid-configuration", timeout=10).json()
        cls.jwks = requests.get(cls.config["jwks_uri"], timeout=10).json()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def session(self, redirect=REDIRECT):
        return OAuth2Session(CLIENT_ID, redirect_uri=redirect, scope="openid email",
                             code_challenge_method="S256", token_endpoint_auth_method="none")

    def authorize(self, email="ada@brindlewick.test", redirect=REDIRECT, **extra):
        """Opens the page and picks the account; returns (verifier, nonce, state, reply)."""
        verifier = generate_token(48)
        nonce = generate_token(16)
        client = self.session(redirect)
        url, state = client.create_authorization_url(
            self.config["authorization_endpoint"], code_verifier=verifier, nonce=nonce, **extra)
        page = requests.get(url, timeout=10)
        reply = requests.post(url, data={"email": email}, allow_redirects=False, timeout=10)
        return verifier, nonce, state, page, reply

    def code_of(self, reply):
        return urllib.parse.parse_qs(urllib.parse.urlparse(reply.headers["Location"]).query)

    def test_discovery_names_the_endpoints_under_the_issuer(self):
        self.assertEqual(self.config["issuer"], self.issuer)
        for key in ("authorization_endpoint", "token_endpoint", "jwks_uri"):
            self.assertTrue(self.config[key].startswith(self.issuer + "/"), key)
        self.assertEqual(self.config["code_challenge_methods_supported"], ["S256"])

    def test_a_standard_client_signs_in_and_checks_the_token(self):
        verifier, nonce, state, page, reply = self.authorize()
        self.assertEqual(page.status_code, 200)
        self.assertIn("<form", page.text)
        self.assertIn(reply.status_code, (302, 303))
        self.assertTrue(reply.headers["Location"].startswith(REDIRECT + "?"))
        query = self.code_of(reply)
        self.assertEqual(query["state"], [state])
        self.assertEqual(query["iss"], [self.issuer])
        token = self.session().fetch_token(self.config["token_endpoint"], code=query["code"][0],
                                           code_verifier=verifier)
        claims = jwt.decode(token["id_token"], JsonWebKey.import_key_set(self.jwks),
                            claims_options={"iss": {"essential": True, "value": self.issuer},
                                            "aud": {"essential": True, "value": CLIENT_ID}})
        claims.validate()
        self.assertEqual(claims["email"], "ada@brindlewick.test")
        self.assertTrue(claims["email_verified"])
        self.assertEqual(claims["nonce"], nonce)
        for name in ("sub", "iat", "exp"):
            self.assertIn(name, claims)

    def test_a_code_is_good_once(self):
        verifier, _, _, _, reply = self.authorize()
        code = self.code_of(reply)["code"][0]
        first = self.exchange(code, verifier)
        self.assertEqual(first.status_code, 200)
        again = self.exchange(code, verifier)
        self.assertEqual(again.status_code, 400)
        self.assertEqual(again.json()["error"], "invalid_grant")

    def test_a_wrong_verifier_is_refused_and_spends_the_code(self):
        verifier, _, _, _, reply = self.authorize()
        code = self.code_of(reply)["code"][0]
        self.assertEqual(self.exchange(code, generate_token(48)).status_code, 400)
        self.assertEqual(self.exchange(code, verifier).status_code, 400, "the code is gone after a bad attempt")

    def test_the_redirect_must_match_at_the_exchange(self):
        verifier, _, _, _, reply = self.authorize()
        code = self.code_of(reply)["code"][0]
        self.assertEqual(self.exchange(code, verifier, redirect="http://127.0.0.1:9/other").status_code, 400)

    def test_only_loopback_redirects_get_a_code(self):
        for redirect in ("https://evil.example/cb", "http://localhost:53682/cb", "http://127.0.0.1.evil.example/cb",
                         "http://127.0.0.1:80@evil.example/cb", "http://127.0.0.1:53682"):
            _, _, _, page, reply = self.authorize(redirect=redirect)
            self.assertEqual(page.status_code, 400, redirect)
            self.assertEqual(reply.status_code, 400, redirect)
            self.assertNotIn("Location", reply.headers, redirect)

    def test_a_plain_or_missing_challenge_is_refused(self):
        base = {"response_type": "code", "client_id": CLIENT_ID, "redirect_uri": REDIRECT, "state": "s"}
        verifier = generate_token(48)
        for extra in ({}, {"code_challenge": verifier, "code_challenge_method": "plain"},
                      {"code_challenge": create_s256_code_challenge(verifier)}):
            url = self.config["authorization_endpoint"] + "?" + urllib.parse.urlencode({**base, **extra})
            self.assertEqual(requests.get(url, timeout=10).status_code, 400, extra)
            reply = requests.post(url, data={"email": "ada@brindlewick.test"}, allow_redirects=False, timeout=10)
            self.assertEqual(reply.status_code, 400, extra)

    def test_another_client_is_not_served(self):
        url = self.config["authorization_endpoint"] + "?" + urllib.parse.urlencode({
            "response_type": "code", "client_id": "someone-else", "redirect_uri": REDIRECT,
            "code_challenge": create_s256_code_challenge(generate_token(48)), "code_challenge_method": "S256"})
        self.assertEqual(requests.get(url, timeout=10).status_code, 400)

    def id_token_for(self, email):
        verifier, _, _, _, reply = self.authorize(email=email)
        return self.exchange(self.code_of(reply)["code"][0], verifier).json()["id_token"]

    def google_login(self, token, email="someone@else.test"):
        return requests.post(self.server.base + "/user/login", json={
            "email": email, "loginType": "google", "password": "", "userToken": token}, timeout=10)

    def test_the_backend_takes_the_email_from_the_verified_token_only(self):
        reply = self.google_login(self.id_token_for("grace@brindlewick.test"), email="mallory@brindlewick.test")
        self.assertEqual(reply.status_code, 200)
        self.assertEqual(reply.json()["user"]["email"], "grace@brindlewick.test")
        again = self.google_login(self.id_token_for("Grace@brindlewick.test"))
        self.assertEqual(again.json()["user"]["email"], "grace@brindlewick.test", "the same account again")

    def test_the_backend_refuses_a_token_it_cannot_verify(self):
        good = self.id_token_for("ada@brindlewick.test")
        stranger = JsonWebKey.generate_key("RSA", 2048, is_private=True)
        now = int(time.time())
        claims = {"iss": self.issuer, "aud": CLIENT_ID, "sub": "acct-x", "email": "ada@brindlewick.test",
                  "email_verified": True, "iat": now, "exp": now + 600}
        kid = self.jwks["keys"][0]["kid"]
        forged = jwt.encode({"alg": "RS256", "kid": kid}, claims, stranger).decode()
        header, payload, signature = good.split(".")
        for token in (forged, header + "." + payload + "x." + signature, "", "not-a-token"):
            reply = self.google_login(token, email="ada@brindlewick.test")
            self.assertEqual(reply.status_code, 401)
            self.assertEqual(len(reply.text), 44, "told apart by its length as bad credentials")

    def test_a_player_reads_and_marks_only_their_own_messages(self):
        grace = self.google_login(self.id_token_for("grace@brindlewick.test")).json()["token"]
        ada = self.google_login(self.id_token_for("ada@brindlewick.test")).json()["token"]
        subprocess.run([SERVER, "notify", "grace@brindlewick.test", "Hello", "For Grace only",
                        "--data", self.server.data.name], check=True, stdout=subprocess.DEVNULL)
        inbox = requests.get(self.server.base + "/user/notifications", headers={"jwt": grace}, timeout=10).json()
        self.assertEqual(inbox["unreadNotification"], "1")
        message = inbox["data"][0]
        self.assertEqual((message["subject"], message["is_read"]), ("Hello", False))
        mark = self.server.base + "/user/notifications?notificationId=%d" % message["id"]
        self.assertEqual(requests.put(mark, headers={"jwt": ada}, timeout=10).status_code, 404)
        self.assertEqual(requests.get(self.server.base + "/user/notifications", headers={"jwt": ada},
                                      timeout=10).json()["data"], [])
        self.assertEqual(requests.put(mark, headers={"jwt": grace}, timeout=10).status_code, 200)
        again = requests.get(self.server.base + "/user/notifications", headers={"jwt": grace}, timeout=10).json()
        self.assertEqual((again["unreadNotification"], again["data"][0]["is_read"]), ("0", True))
        self.assertEqual(requests.get(self.server.base + "/user/notifications", timeout=10).status_code, 401)

    def test_a_pushed_message_reaches_the_device_once_and_only_with_the_switch_on(self):
        base = self.server.base
        token = self.google_login(self.id_token_for("push@brindlewick.test")).json()["token"]
        device = requests.post(base + "/push/register", timeout=10).json()["token"]
        poll = lambda: requests.get(base + "/push/poll", params={"token": device, "wait": 1}, timeout=10).json()
        notify = lambda text: subprocess.run([SERVER, "notify", "push@brindlewick.test", "News", text, "--data",
                                              self.server.data.name], check=True, stdout=subprocess.DEVNULL)
        switch = lambda on: requests.put(base + "/user/fcm", json={"fcmToken": device, "notification": on, "message": ""},
                                         headers={"jwt": token}, timeout=10)
        self.assertEqual(switch(False).status_code, 200)
        notify("while off")
        self.assertEqual(poll()["messages"], [])
        switch(True)
        login = self.google_login(self.id_token_for("push@brindlewick.test")).json()
        self.assertTrue(login["user"]["is_notification"], "the login reply carries the stored switch")
        notify("while on")
        self.assertEqual([m["body"] for m in poll()["messages"]], ["while on"])
        self.assertEqual(poll()["messages"], [], "delivered once")
        self.assertEqual(requests.get(base + "/push/poll", params={"token": "unknown"}, timeout=10).status_code, 404)
        inbox = requests.get(base + "/user/notifications", headers={"jwt": token}, timeout=10).json()
        self.assertEqual(len(inbox["data"]), 2, "both are in the inbox")

    def exchange(self, code, verifier, redirect=REDIRECT):
        return requests.post(self.config["token_endpoint"], data={
            "grant_type": "authorization_code", "code": code, "redirect_uri": redirect,
            "client_id": CLIENT_ID, "code_verifier": verifier}, timeout=10)


if __name__ == "__main__":
    unittest.main()
