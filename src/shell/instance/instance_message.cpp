/*
 * Frames a Handover as a 4-byte big-endian body length followed by compact JSON, and decodes the
 * bytes received so far into incomplete, invalid or complete.
 */
#include "shell/instance/instance_message.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace lumaquill::shell::instance_message {

namespace {

constexpr auto arguments_key = "arguments";
constexpr auto working_directory_key = "working_directory";

std::optional<Handover> parse_body(const QByteArray& body) {
  QJsonParseError error{};
  const auto document = QJsonDocument::fromJson(body, &error);
  // Malformed JSON, or a top-level value other than an object, rejects the whole frame.
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const auto object = document.object();
  const auto arguments = object.value(arguments_key);
  const auto working_directory = object.value(working_directory_key);
  if (!arguments.isArray() || !working_directory.isString()) return std::nullopt;

  Handover handover;
  handover.working_directory = working_directory.toString();
  for (const auto& argument : arguments.toArray()) {
    // A single non-string argument rejects the whole handover rather than being skipped.
    if (!argument.isString()) return std::nullopt;
    handover.arguments.append(argument.toString());
  }
  return handover;
}

}  // namespace

QByteArray encode(const Handover& handover) {
  const QJsonObject object{
      {arguments_key, QJsonArray::fromStringList(handover.arguments)},
      {working_directory_key, handover.working_directory},
  };
  const auto body = QJsonDocument(object).toJson(QJsonDocument::Compact);
  QByteArray frame(header_size, '\0');
  // The length fills the zeroed header in place; a 40-byte body gives a 44-byte frame.
  qToBigEndian(static_cast<quint32>(body.size()), frame.data());
  return frame + body;
}

Decoded decode(const QByteArray& received) {
  if (received.size() < header_size) return {Status::incomplete, std::nullopt};
  const auto body_size = qFromBigEndian<quint32>(received.constData());
  // The size is checked before it is added, so a huge header value is rejected at once instead of
  // waiting for bytes that never come.
  if (body_size > static_cast<quint32>(max_body_size)) return {Status::invalid, std::nullopt};
  const auto frame_size = header_size + static_cast<qsizetype>(body_size);
  if (received.size() < frame_size) return {Status::incomplete, std::nullopt};
  if (received.size() > frame_size) return {Status::invalid, std::nullopt};

  auto handover = parse_body(received.mid(header_size));
  if (!handover) return {Status::invalid, std::nullopt};
  return {Status::complete, std::move(handover)};
}

}  // namespace lumaquill::shell::instance_message
