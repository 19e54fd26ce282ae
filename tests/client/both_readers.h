#pragma once

// Records are read two ways: straight from the bytes (decodeBytes) and from a parsed document
// (decode). Both must agree on every text, and what is read must survive being written out and
// read back.

#include "client/json/record.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolvane::test {

template <typename T> std::optional<T> attempt(const auto &read)
{
    try {
        return read();
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

template <typename T> bool sameValue(const T &a, const T &b)
{
    if constexpr (requires { json::Codec<T>::equal(a, b); })
        return json::Codec<T>::equal(a, b);
    else if constexpr (requires { json::Codec<T>::encode(a); })
        return json::encode(a) == json::encode(b);
    else
        return true; // a type that cannot be compared or written: only whether it reads counts
}

// Both readers give the same verdict and the same value; the value reads back equal from its
// own encoding, and hashes alike when the type hashes.
template <typename T> void expectBothReaders(const QByteArray &json, const char *what = "")
{
    const std::optional<T> fromBytes = attempt<T>([&] { return json::decodeBytes<T>(json); });
    const std::optional<T> fromDocument
        = attempt<T>([&] { return json::decode<T>(json::parse(json)); });
    ASSERT_EQ(fromBytes.has_value(), fromDocument.has_value()) << what << ": " << json.constData();
    if (!fromBytes)
        return;
    EXPECT_TRUE(sameValue(*fromBytes, *fromDocument)) << what << ": " << json.constData();
    if constexpr (requires { json::Codec<T>::encode(*fromBytes); }) {
        const QByteArray encoded = json::encodeBytes(*fromBytes);
        const std::optional<T> back = attempt<T>([&] { return json::decodeBytes<T>(encoded); });
        ASSERT_TRUE(back.has_value()) << what << ": " << encoded.constData();
        EXPECT_TRUE(sameValue(*back, *fromBytes)) << what << ": " << encoded.constData();
        if constexpr (requires { json::Codec<T>::hash(*back, 0); }) {
            EXPECT_EQ(json::Codec<T>::hash(*back, 7), json::Codec<T>::hash(*fromBytes, 7))
                << what << ": " << encoded.constData();
        }
    }
}

} // namespace tolvane::test
