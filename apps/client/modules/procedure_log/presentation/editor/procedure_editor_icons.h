#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

// The glyphs of the icon font (Material Symbols) the editor's header and
// save indicator show, by meaning.
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_editor {

class ProcedureEditorIcons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(QString more READ more CONSTANT FINAL)
  Q_PROPERTY(QString duplicate READ duplicate CONSTANT FINAL)
  Q_PROPERTY(QString saveAsTemplate READ saveAsTemplate CONSTANT FINAL)
  Q_PROPERTY(QString remove READ remove CONSTANT FINAL)
  Q_PROPERTY(QString saveIdle READ saveIdle CONSTANT FINAL)
  Q_PROPERTY(QString saving READ saving CONSTANT FINAL)
  Q_PROPERTY(QString saved READ saved CONSTANT FINAL)
  Q_PROPERTY(QString saveFailed READ saveFailed CONSTANT FINAL)

 public:
  using QObject::QObject;

  static QString more() { return glyph(0xE5D4); }            // more_vert
  static QString duplicate() { return glyph(0xE14D); }       // content_copy
  static QString saveAsTemplate() { return glyph(0xE866); }  // bookmark
  static QString remove() { return glyph(0xE872); }          // delete
  static QString saveIdle() { return glyph(0xE2BD); }        // cloud
  static QString saving() { return glyph(0xE627); }          // sync
  static QString saved() { return glyph(0xE2BF); }           // cloud_done
  static QString saveFailed() { return glyph(0xE000); }      // error

 private:
  static QString glyph(char32_t codePoint) { return QString::fromUcs4(&codePoint, 1); }
};

}  // namespace tavrel::client::procedure_editor
