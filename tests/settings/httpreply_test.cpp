// How an answer is read: by its Content-Length or in chunks, after any
// interim answers, within the bounds on headers and body; a body that only
// the end of the connection would end is refused. The same whether it comes
// whole or a byte at a time, and through the client from a real connection.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <vector>

#include "settings/httpclient.h"
#include "settings/httpreply.h"
#include "settings/update_fixture.h"

using crvtest::TestHttpServer;

namespace {

// Used as the body cap by both readers. 4096 bytes pass and 4097 fail, so the cap is inclusive.
constexpr qint64 kCap = 4096;
// Compared exactly, so it must match the reader's message character for character.
const QString kNoLength = "reply without a length refused: its end cannot be told from a broken connection";

// Each answer is used twice: fed straight to THttpReply, and served raw to HttpClient. Both must
// give the same body or the same error text.
struct Answer {
  const char* what;
  QByteArray bytes;  // all the connection brings before it closes
  QByteArray body;   // what is read, when it succeeds
  QString error;     // why it fails; empty: it succeeds
};

// Prepends only the status line; the caller supplies the headers, the blank line that ends them
// and any body.
QByteArray Ok(const QByteArray& headers) { return "HTTP/1.1 200 OK\r\n" + headers; }

std::vector<Answer> Answers() {
  const QByteArray chunked = Ok("Transfer-Encoding: chunked\r\n\r\n");
  // Two hundred trailer lines after the final zero-size chunk go past the 128 header line limit,
  // without a blank line to end them.
  QByteArray manyTrailers = chunked + "0\r\n";
  for (int i = 0; i < 200; ++i) manyTrailers += "X-T: 1\r\n";
  // In "by its length" the bytes past Content-Length 5 are ignored. In "chunked over a length" the
  // chunked coding wins over Content-Length 3. The chunk sizes are hex: 1001 is 4097; 800 and 801
  // are 2048 and 2049, which total 4097; 10000000000000000 is 2^64.
  return {
      {"by its length", Ok("Content-Length: 5\r\n\r\nhello, and more"), "hello", {}},
      {"HTTP/1.0 by its length", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello", {}},
      {"chunked", chunked + "5;name=value\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n", "hello world", {}},
      {"chunked over a length",
       Ok("Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n") + "5\r\nhello\r\n0\r\n\r\n", "hello", {}},
      {"interim answers first",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </x>\r\n\r\n" + Ok("Content-Length: 2\r\n\r\nok"),
       "ok", {}},
      {"no compression", Ok("Content-Encoding: identity\r\nContent-Length: 2\r\n\r\nok"), "ok", {}},
      {"bare line ends", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", "ok", {}},
      {"a folded field", Ok("Content-Length:\r\n  2\r\n\r\nok"), "ok", {}},
      {"the same length twice", Ok("Content-Length: 2, 2\r\n\r\nok"), "ok", {}},
      {"at the cap", Ok("Content-Length: 4096\r\n\r\n") + QByteArray(4096, 'x'), QByteArray(4096, 'x'), {}},
      {"empty", Ok("Content-Length: 0\r\n\r\n"), "", {}},

      {"cut off", Ok("Content-Length: 10\r\n\r\nhello"), {}, "connection closed before the whole answer"},
      {"chunks cut off", chunked + "5\r\nhel", {}, "connection closed before the whole answer"},
      {"head cut off", "HTTP/1.1 200 OK\r\nContent-", {}, "connection closed before the whole answer"},
      {"nothing", "", {}, "connection closed without an answer"},
      {"no HTTP", "<html>hello</html>\r\n", {}, "not an HTTP answer"},
      {"a redirect", "HTTP/1.1 301 Moved\r\nLocation: /x\r\n\r\n", {}, "HTTP status 301"},
      // Only the whole file is taken.
      {"partial content",
       "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-4/10\r\nContent-Length: 5\r\n\r\nhello", {},
       "HTTP status 206"},
      {"no content", "HTTP/1.1 204 No Content\r\n\r\n", {}, "HTTP status 204"},
      {"another protocol", "HTTP/1.1 101 Switching Protocols\r\n\r\n", {}, "HTTP status 101"},
      {"over the cap", Ok("Content-Length: 4097\r\n\r\n") + QByteArray(4097, 'x'), {}, "reply larger than 4096 bytes"},
      {"up to the close", "HTTP/1.0 200 OK\r\n\r\nhello", {}, kNoLength},
      {"up to the close, over the cap", "HTTP/1.0 200 OK\r\n\r\n" + QByteArray(4097, 'x'), {}, kNoLength},
      {"a head alone", Ok("\r\n"), {}, kNoLength},
      {"a length past any cap", Ok("Content-Length: 99999999999999999999999999\r\n\r\n"), {},
       "reply larger than 4096 bytes"},
      // Found by fuzzing: the saturation itself overflowed. 2^64 + 5 would
      // wrap round to 5.
      {"a length of 21 digits", Ok("Content-Length: 179223372036854775808\r\n\r\n"), {},
       "reply larger than 4096 bytes"},
      {"a length that wraps round", Ok("Content-Length: 18446744073709551621\r\n\r\nhello"), {},
       "reply larger than 4096 bytes"},
      {"a chunk over the cap", chunked + "1001\r\n", {}, "reply larger than 4096 bytes"},
      {"chunks over the cap together", chunked + "800\r\n" + QByteArray(2048, 'x') + "\r\n801\r\n", {},
       "reply larger than 4096 bytes"},
      {"a chunk size past any cap", chunked + "10000000000000000\r\n", {}, "reply larger than 4096 bytes"},
      {"a chunk size without end", chunked + QByteArray(2000, '0'), {}, "chunk size line longer than 1024 bytes"},
      {"no chunk size", chunked + "zz\r\n", {}, "invalid chunk size"},
      {"a chunk too long", chunked + "5\r\nhello!\r\n0\r\n\r\n", {}, "chunk not followed by a line end"},
      {"trailers without end", manyTrailers, {}, "more than 128 header lines"},
      {"compressed", Ok("Content-Encoding: gzip\r\nContent-Length: 2\r\n\r\nok"), {},
       "compressed reply refused (Content-Encoding: gzip)"},
      {"compressed in transfer", Ok("Transfer-Encoding: gzip, chunked\r\n\r\n"), {},
       "reply in transfer coding gzip, chunked refused"},
      {"two lengths", Ok("Content-Length: 2\r\nContent-Length: 3\r\n\r\nok"), {}, "conflicting Content-Length"},
      {"a length that is no number", Ok("Content-Length: 2x\r\n\r\nok"), {}, "invalid Content-Length"},
      {"a line that is no field", Ok("no colon here\r\n\r\n"), {}, "malformed header line"},
      {"a space before the colon", Ok("Content-Length : 2\r\n\r\nok"), {}, "malformed header line"},
      {"one header line without end", Ok("X-A: ") + QByteArray(70000, 'a'), {},
       "reply headers larger than 65536 bytes"},
  };
}

TEST(HttpReplyTest, AnswersReadTheSameWholeOrAByteAtATime) {
  for (const Answer& a : Answers()) {
    for (const bool bytewise : {false, true}) {
      THttpReply reply(kCap);
      QByteArray body;
      if (bytewise) {
        // Feeding stops as soon as the state leaves Reading, so bytes after a finished or failed
        // answer are never fed. The body accumulates across calls.
        for (qsizetype i = 0; i < a.bytes.size() && reply.State() == THttpReply::TState::Reading; ++i)
          reply.Feed(QByteArrayView(a.bytes).sliced(i, 1), body);
      } else {
        reply.Feed(a.bytes, body);
      }
      // The rows whose errors name a closed connection can only fail here, since until the close
      // more bytes could still come.
      reply.Close();
      const char* how = bytewise ? " (a byte at a time)" : " (whole)";
      if (a.error.isEmpty()) {
        EXPECT_EQ(reply.State(), THttpReply::TState::Done) << a.what << how << ": " << reply.Error().toStdString();
        EXPECT_EQ(body, a.body) << a.what << how;
        // Interim 100 and 103 answers are skipped, so every successful row ends with status 200.
        EXPECT_EQ(reply.Status(), 200) << a.what << how;
      } else {
        EXPECT_EQ(reply.State(), THttpReply::TState::Failed) << a.what << how;
        EXPECT_EQ(reply.Error(), a.error) << a.what << how;
        // TooLarge must be true exactly for the errors beginning "reply larger", so cap overruns
        // can be told from other failures.
        EXPECT_EQ(reply.TooLarge(), a.error.startsWith("reply larger")) << a.what << how;
      }
    }
  }
}

using HttpClientTest = crvtest::UpdateTest;

TEST_F(HttpClientTest, AnswersReadFromAConnection) {
  for (const Answer& a : Answers()) {
    const QString path = QStringLiteral("/raw/") + a.what;
    // The test server sends the raw bytes under /raw/ plus the row's name, so the client reads the
    // same bytes as the reader, though possibly in other pieces.
    server_.Set(path, TestHttpServer::Raw(a.bytes));
    HttpClient client;
    const HttpClient::Result result = client.Get(server_.Url(path), kCap);
    if (a.error.isEmpty()) {
      EXPECT_TRUE(result.Ok) << a.what << ": " << result.Error.toStdString();
      EXPECT_EQ(result.Body, a.body) << a.what;
    } else {
      EXPECT_FALSE(result.Ok) << a.what;
      EXPECT_EQ(result.Error, a.error) << a.what;
      // The client reports TooLarge by the same rule as THttpReply.
      EXPECT_EQ(client.TooLarge(), a.error.startsWith("reply larger")) << a.what;
    }
  }
}

TEST_F(HttpClientTest, OnlyPlainHttpAddressesAreAsked) {
  // Only http addresses with a host are asked. https, file, relative, hostless http and ftp
  // addresses each fail with the same text.
  for (const char* url : {"https://127.0.0.1/x", "file:///etc/passwd", "relative/x", "http:///x", "ftp://127.0.0.1/x"}) {
    HttpClient client;
    const HttpClient::Result result = client.Get(url, kCap);
    EXPECT_FALSE(result.Ok) << url;
    EXPECT_EQ(result.Error, "not a valid address") << url;
  }
  // None of the refused addresses reached the test server.
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
