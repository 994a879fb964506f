import { describe, expect, test } from "vitest";
import { nameForNewServer, recordFromLogin, typedLoginRequest } from "./serverRecord";
import { makeAnswer } from "./testing/fakeBackend";

describe("nameForNewServer", () => {
  test.each([
    { hostname: "basement", model: "DS920+", typed: "10.9.9.7", name: "basement" },
    { hostname: "", model: "DS920+", typed: "10.9.9.7", name: "DS920+" },
    { hostname: null, model: null, typed: "10.9.9.7", name: "10" },
    { hostname: null, model: null, typed: "nas.example.com:5001", name: "nas" },
    { hostname: null, model: null, typed: "myqcid", name: "myqcid" },
    { hostname: null, model: null, typed: ".hidden", name: ".hidden" },
  ])("$hostname / $model / $typed gives $name", ({ hostname, model, typed, name }) => {
    expect(nameForNewServer(makeAnswer({ hostname, model }), typed)).toBe(name);
  });
});

describe("recordFromLogin", () => {
  test("takes the endpoint the login reached, not the typed address", () => {
    const request = typedLoginRequest({ address: " myqcid ", username: " bob ", password: " pw ", code: "" });
    expect(request).toEqual({ address: "myqcid", username: "bob", password: " pw ", otp_code: null, device_id: null });
    const record = recordFromLogin(
      request,
      makeAnswer({ host: "203.0.113.5", port: 443, use_https: false, did: "" }),
      new Date("2026-02-03T04:05:06.007Z"),
    );
    expect(record).toMatchObject({
      id: `nas-${Date.parse("2026-02-03T04:05:06.007Z")}`,
      host: "203.0.113.5",
      port: 443,
      protocol: "http",
      username: "bob",
      password: " pw ",
      status: "online",
      updatedAt: "2026-02-03T04:05:06.007Z",
    });
    expect(record).not.toHaveProperty("device_id");
  });
});
