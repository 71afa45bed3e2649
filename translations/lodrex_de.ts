<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Lodrex1::PicturePanel</name>
    <message>
        <source>Sorry, this picture is too large. Out of memory trying to rotate the picture.</source>
        <translation>Das Bild ist leider zu groß. Zum Drehen des Bildes reicht der Speicher nicht.</translation>
    </message>
    <message>
        <source>Sorry, this picture is too large. Out of memory trying to display the picture.</source>
        <translation>Das Bild ist leider zu groß. Zum Anzeigen des Bildes reicht der Speicher nicht.</translation>
    </message>
    <message>
        <source>Out of memory.</source>
        <translation>Nicht genügend Speicher.</translation>
    </message>
</context>
<context>
    <name>Lodrex::About</name>
    <message>
        <source>Copyright © the Lodrex authors. All rights reserved.

This program is provided as is, without warranty of any kind. Keep copies of the pictures you rename, move or delete with it.</source>
        <translation>Copyright © die Autoren von Lodrex. Alle Rechte vorbehalten.

Dieses Programm wird ohne Gewähr und ohne jede Garantie bereitgestellt. Bewahren Sie Kopien der Bilder auf, die Sie damit umbenennen, verschieben oder löschen.</translation>
    </message>
    <message>
        <source>About Lodrex</source>
        <translation>Über Lodrex</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Email Lodrex Support</source>
        <translation>E-Mail an den Lodrex-Support</translation>
    </message>
    <message>
        <source>Lodrex Support web page</source>
        <translation>Webseite des Lodrex-Supports</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Legal notice</source>
        <translation>Rechtlicher Hinweis</translation>
    </message>
    <message>
        <source>Qt Version: </source>
        <translation>Qt-Version: </translation>
    </message>
    <message>
        <source>Lodrex Support</source>
        <translation>Lodrex-Support</translation>
    </message>
    <message>
        <source>Level: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>No program could be found to open %1</source>
        <translation>Es wurde kein Programm gefunden, das %1 öffnen kann</translation>
    </message>
</context>
<context>
    <name>Lodrex::BrowseContext</name>
    <message numerus="yes">
        <source>%n Image(s)</source>
        <translation>
            <numerusform>%n Bild</numerusform>
            <numerusform>%n Bilder</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Lodrex::BugReport</name>
    <message>
        <source>Email address (optional):</source>
        <translation>E-Mail-Adresse (freiwillig):</translation>
    </message>
    <message>
        <source>What were you doing when this happened?</source>
        <translation>Was haben Sie gerade getan, als es passierte?</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Don&apos;t Send</source>
        <translation>Nicht senden</translation>
    </message>
    <message>
        <source>View Report</source>
        <translation>Bericht anzeigen</translation>
    </message>
    <message>
        <source>Save Report...</source>
        <translation>Bericht speichern...</translation>
    </message>
    <message>
        <source>Copy Report</source>
        <translation>Bericht kopieren</translation>
    </message>
    <message>
        <source>Bug Report</source>
        <translation>Fehlerbericht</translation>
    </message>
    <message>
        <source>Save Report</source>
        <translation>Bericht speichern</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source> has encountered an unexpected problem.

An error report has been generated which can be submitted over the Internet. The report will be treated as confidential. No personal data is transmitted other than what you provide.

Reporting this problem will help to improve </source>
        <translation> ist auf ein unerwartetes Problem gestoßen.

Es wurde ein Fehlerbericht erstellt, der über das Internet gesendet werden kann. Der Bericht wird vertraulich behandelt. Außer Ihren eigenen Angaben werden keine persönlichen Daten übertragen.

Wenn Sie das Problem melden, helfen Sie, dieses Programm zu verbessern: </translation>
    </message>
    <message>
        <source>

Click &quot;View Report&quot; to see the report that will be submitted</source>
        <translation>

Klicken Sie auf „Bericht anzeigen“, um den Bericht zu sehen, der gesendet wird.</translation>
    </message>
    <message>
        <source>Submitting report...</source>
        <translation>Bericht wird gesendet...</translation>
    </message>
    <message>
        <source>Response</source>
        <translation>Antwort</translation>
    </message>
    <message>
        <source>Error submitting report</source>
        <translation>Fehler beim Senden des Berichts</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>The report was not sent. Save it or copy it to pass it on.</source>
        <translation>Der Bericht wurde nicht gesendet. Speichern oder kopieren Sie ihn, um ihn weiterzugeben.</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The report was saved to </source>
        <translation>Der Bericht wurde gespeichert unter </translation>
    </message>
    <message>
        <source>The report could not be saved.
</source>
        <translation>Der Bericht konnte nicht gespeichert werden.
</translation>
    </message>
    <message>
        <source>Error saving report</source>
        <translation>Fehler beim Speichern des Berichts</translation>
    </message>
    <message>
        <source>The report was copied: paste it before closing this window.</source>
        <translation>Der Bericht wurde kopiert: Fügen Sie ihn ein, bevor Sie dieses Fenster schließen.</translation>
    </message>
</context>
<context>
    <name>Lodrex::BulkRename</name>
    <message>
        <source>Bulk Rename</source>
        <translation>Stapelumbenennung</translation>
    </message>
    <message>
        <source>Rename Options</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Enter a new name or generate names from pattern</source>
        <translation>Neuen Namen eingeben oder Namen aus einem Muster erzeugen</translation>
    </message>
    <message>
        <source>Add leading zeros to numbers in brackets</source>
        <translation>Zahlen in Klammern mit führenden Nullen auffüllen</translation>
    </message>
    <message>
        <source>Name/Pattern:</source>
        <translation>Name/Muster:</translation>
    </message>
    <message>
        <source>Insert current filename in pattern</source>
        <translation>Bisherigen Dateinamen in das Muster einfügen</translation>
    </message>
    <message>
        <source>Insert incrementing number in pattern</source>
        <translation>Fortlaufende Nummer in das Muster einfügen</translation>
    </message>
    <message>
        <source>Insert date in pattern</source>
        <translation>Datum in das Muster einfügen</translation>
    </message>
    <message>
        <source>Insert autonumber in pattern</source>
        <translation>Automatische Nummer in das Muster einfügen</translation>
    </message>
    <message>
        <source>The name or pattern used to generate new filenames</source>
        <translation>Der Name oder das Muster, aus dem die neuen Dateinamen entstehen</translation>
    </message>
    <message>
        <source>Name/Pattern</source>
        <translation>Name/Muster</translation>
    </message>
    <message>
        <source>Minimum number of digits:</source>
        <translation>Mindestanzahl Ziffern:</translation>
    </message>
    <message>
        <source>Add leading zeros so the numbers are all at least this length</source>
        <translation>Führende Nullen ergänzen, bis jede Zahl mindestens so viele Ziffern hat</translation>
    </message>
    <message>
        <source>Minimum number of digits</source>
        <translation>Mindestanzahl Ziffern</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Current name</source>
        <translation>Bisheriger Name</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>Neuer Name</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Hinweis</translation>
    </message>
    <message numerus="yes">
        <source>%n picture(s) cannot get a new name: the run asks whether to retry or skip each.</source>
        <translation>
            <numerusform>%n Bild kann seinen neuen Namen nicht erhalten: Beim Umbenennen werden Sie gefragt, ob es erneut versucht oder übersprungen werden soll.</numerusform>
            <numerusform>%n Bilder können ihre neuen Namen nicht erhalten: Beim Umbenennen werden Sie bei jedem gefragt, ob es erneut versucht oder übersprungen werden soll.</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading the date taken...</source>
        <translation>Aufnahmedatum wird gelesen...</translation>
    </message>
    <message>
        <source>No number in brackets</source>
        <translation>Keine Zahl in Klammern</translation>
    </message>
    <message>
        <source>A file of this name is there</source>
        <translation>Eine Datei dieses Namens ist schon vorhanden</translation>
    </message>
    <message>
        <source>Numbered: name given before</source>
        <translation>Nummeriert: Name schon vergeben</translation>
    </message>
    <message>
        <source> is there already: you will be asked whether to replace it</source>
        <translation> ist schon vorhanden: Sie werden gefragt, ob die Datei ersetzt werden soll</translation>
    </message>
    <message>
        <source>Number of digits must be a number greater than 0</source>
        <translation>Die Anzahl der Ziffern muss eine Zahl größer als 0 sein</translation>
    </message>
    <message>
        <source>Number of digits cannot be more than </source>
        <translation>Die Anzahl der Ziffern darf höchstens so groß sein: </translation>
    </message>
    <message>
        <source>Invalid input</source>
        <translation>Ungültige Eingabe</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Could not rename files</source>
        <translation>Dateien konnten nicht umbenannt werden</translation>
    </message>
    <message>
        <source>Renaming</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Error renaming %1 to %2</source>
        <translation>Fehler beim Umbenennen von %1 in %2</translation>
    </message>
    <message>
        <source>Error renaming %1</source>
        <translation>Fehler beim Umbenennen von %1</translation>
    </message>
    <message>
        <source>%1 gets this name first</source>
        <translation>%1 erhält diesen Namen zuerst</translation>
    </message>
    <message>
        <source>Taken by %1 until its turn</source>
        <translation>Belegt von %1, bis es an der Reihe ist</translation>
    </message>
</context>
<context>
    <name>Lodrex::CheckedFiles</name>
    <message>
        <source>No files are currently tagged for processing</source>
        <translation>Zurzeit sind keine Dateien zur Bearbeitung markiert</translation>
    </message>
    <message>
        <source>No files tagged</source>
        <translation>Keine Dateien markiert</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) selected for deletion. Do you want to delete them?</source>
        <translation>
            <numerusform>%n Datei ist zum Löschen ausgewählt. Möchten Sie sie löschen?</numerusform>
            <numerusform>%n Dateien sind zum Löschen ausgewählt. Möchten Sie sie löschen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Confirm Delete</source>
        <translation>Löschen bestätigen</translation>
    </message>
    <message>
        <source>
Nothing was moved.</source>
        <translation>
Es wurde nichts verschoben.</translation>
    </message>
    <message>
        <source>Could not move files to the Trash</source>
        <translation>Dateien konnten nicht in den Papierkorb verschoben werden</translation>
    </message>
    <message>
        <source>Select the destination folder:</source>
        <translation>Zielordner auswählen:</translation>
    </message>
    <message>
        <source>Destination directory must be different from the source directory</source>
        <translation>Der Zielordner muss ein anderer als der Quellordner sein</translation>
    </message>
    <message>
        <source>Same Directory!</source>
        <translation>Gleicher Ordner!</translation>
    </message>
    <message>
        <source>Moving</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Copying</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Deleting</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Trashing</source>
        <translation>In den Papierkorb</translation>
    </message>
    <message>
        <source>Could not move files</source>
        <translation>Dateien konnten nicht verschoben werden</translation>
    </message>
    <message>
        <source>Could not copy files</source>
        <translation>Dateien konnten nicht kopiert werden</translation>
    </message>
    <message>
        <source>Could not delete files</source>
        <translation>Dateien konnten nicht gelöscht werden</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Error processing %1</source>
        <translation>Fehler beim Verarbeiten von %1</translation>
    </message>
</context>
<context>
    <name>Lodrex::ConfFile</name>
    <message>
        <source>Cannot read %1: it is a folder</source>
        <translation>%1 kann nicht gelesen werden: Es ist ein Ordner</translation>
    </message>
    <message>
        <source>Cannot read %1: it is not a regular file</source>
        <translation>%1 kann nicht gelesen werden: Es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>Cannot read %1: it is too large for a settings file</source>
        <translation>%1 kann nicht gelesen werden: Die Datei ist zu groß für eine Einstellungsdatei</translation>
    </message>
    <message>
        <source>Cannot read %1: it holds binary data, not settings</source>
        <translation>%1 kann nicht gelesen werden: Die Datei enthält Binärdaten, keine Einstellungen</translation>
    </message>
    <message>
        <source>Cannot create the folder %1: %2</source>
        <translation>Der Ordner %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Cannot lock %1: %2</source>
        <translation>%1 kann nicht gesperrt werden: %2</translation>
    </message>
    <message>
        <source>another program is saving the settings and does not finish</source>
        <translation>Ein anderes Programm speichert gerade die Einstellungen und wird nicht fertig</translation>
    </message>
    <message>
        <source>access to the folder is denied</source>
        <translation>Der Zugriff auf den Ordner wird verweigert</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>Der Datenträger ist voll</translation>
    </message>
    <message>
        <source>the lock file cannot be written</source>
        <translation>Die Sperrdatei kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>Lodrex::ConfigEdit</name>
    <message>
        <source>Choose Editor</source>
        <translation>Editor auswählen</translation>
    </message>
    <message>
        <source>Enter the path to your image editing program:</source>
        <translation>Pfad zu Ihrem Bildbearbeitungsprogramm:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The editor setting could not be saved.
</source>
        <translation>Die Editor-Einstellung konnte nicht gespeichert werden.
</translation>
    </message>
</context>
<context>
    <name>Lodrex::Desktop</name>
    <message>
        <source>Cannot open %1: the file does not exist.</source>
        <translation>%1 kann nicht geöffnet werden: Die Datei existiert nicht.</translation>
    </message>
    <message>
        <source>Cannot open %1: no program is set up to open it.</source>
        <translation>%1 kann nicht geöffnet werden: Kein Programm ist zum Öffnen eingerichtet.</translation>
    </message>
</context>
<context>
    <name>Lodrex::Error</name>
    <message>
        <source>Out of memory.</source>
        <translation>Nicht genügend Speicher.</translation>
    </message>
    <message>
        <source>An unknown error occurred.</source>
        <translation>Ein unbekannter Fehler ist aufgetreten.</translation>
    </message>
</context>
<context>
    <name>Lodrex::ExternalEditor</name>
    <message>
        <source>Cannot start &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>An error occurred starting the external editor
</source>
        <translation>Beim Starten des externen Editors ist ein Fehler aufgetreten
</translation>
    </message>
    <message>
        <source>Error starting editor</source>
        <translation>Fehler beim Starten des Editors</translation>
    </message>
</context>
<context>
    <name>Lodrex::FileHelpers</name>
    <message>
        <source>This folder already contains a file named %1

Would you like to replace the existing file: 
Size: %2   Modified: %3

With this one:
Size: %4   Modified: %5</source>
        <translation>Dieser Ordner enthält bereits eine Datei namens %1

Möchten Sie die vorhandene Datei ersetzen: 
Größe: %2   Geändert: %3

Durch diese:
Größe: %4   Geändert: %5</translation>
    </message>
    <message numerus="yes">
        <source>%1 is also the comment file of %2: replacing it replaces those pictures&apos; comment too.</source>
        <translation>
            <numerusform>%1 ist auch die Kommentardatei von %2: Beim Ersetzen wird auch der Kommentar dieses Bildes ersetzt.</numerusform>
            <numerusform>%1 ist auch die Kommentardatei von %2: Beim Ersetzen wird auch der Kommentar dieser Bilder ersetzt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Confirm File Replacement</source>
        <translation>Ersetzen der Datei bestätigen</translation>
    </message>
    <message numerus="yes">
        <source>%1 is also the XMP sidecar of %2: replacing it replaces those pictures&apos; XMP sidecar too.</source>
        <translation>
            <numerusform>%1 ist auch die XMP-Begleitdatei von %2: Beim Ersetzen wird auch die XMP-Begleitdatei dieses Bildes ersetzt.</numerusform>
            <numerusform>%1 ist auch die XMP-Begleitdatei von %2: Beim Ersetzen wird auch die XMP-Begleitdatei dieser Bilder ersetzt.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Lodrex::FileOps</name>
    <message>
        <source>Cannot write the files in %1 to disk</source>
        <translation>Die Dateien in %1 können nicht auf den Datenträger geschrieben werden</translation>
    </message>
    <message>
        <source>Cannot write %1 to disk</source>
        <translation>%1 kann nicht auf den Datenträger geschrieben werden</translation>
    </message>
    <message>
        <source>Cannot move %1 to %2: %3. The file is now %4</source>
        <translation>%1 kann nicht nach %2 verschoben werden: %3. Die Datei liegt jetzt unter %4</translation>
    </message>
    <message>
        <source>Cannot move %1 to %2: %3. The file now has both names: the new one could not be deleted and was left as %4</source>
        <translation>%1 kann nicht nach %2 verschoben werden: %3. Die Datei hat jetzt beide Namen: Der neue konnte nicht gelöscht werden und blieb als %4 zurück</translation>
    </message>
    <message>
        <source>Cannot read the folder %1: %2</source>
        <translation>Der Ordner %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Cannot copy %1 to %2</source>
        <translation>%1 kann nicht nach %2 kopiert werden</translation>
    </message>
    <message>
        <source>Cannot move %1 to %2</source>
        <translation>%1 kann nicht nach %2 verschoben werden</translation>
    </message>
    <message>
        <source>Cannot copy %1 to %2: %3. The unfinished copy could not be deleted and was left as %4</source>
        <translation>%1 kann nicht nach %2 kopiert werden: %3. Die unvollständige Kopie konnte nicht gelöscht werden und blieb als %4 zurück</translation>
    </message>
    <message>
        <source>Cannot move %1 to %2: %3. The unfinished copy could not be deleted and was left as %4</source>
        <translation>%1 kann nicht nach %2 verschoben werden: %3. Die unvollständige Kopie konnte nicht gelöscht werden und blieb als %4 zurück</translation>
    </message>
    <message>
        <source>Cannot move %1 to %2: %3. The copy could not be deleted and was left as %4</source>
        <translation>%1 kann nicht nach %2 verschoben werden: %3. Die Kopie konnte nicht gelöscht werden und blieb als %4 zurück</translation>
    </message>
    <message>
        <source>Cannot move %1</source>
        <translation>%1 kann nicht verschoben werden</translation>
    </message>
    <message>
        <source>Cannot copy %1</source>
        <translation>%1 kann nicht kopiert werden</translation>
    </message>
    <message>
        <source>Cannot delete %1</source>
        <translation>%1 kann nicht gelöscht werden</translation>
    </message>
    <message>
        <source>Cannot read %1</source>
        <translation>%1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Cannot read the details of %1</source>
        <translation>Die Angaben zu %1 können nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>Lodrex::FileTransaction</name>
    <message>
        <source>%1 is now %2</source>
        <translation>%1 ist jetzt %2</translation>
    </message>
    <message>
        <source>%1 is where it was</source>
        <translation>%1 liegt noch am alten Ort</translation>
    </message>
    <message>
        <source>A copy of %1 is at %2</source>
        <translation>Eine Kopie von %1 liegt unter %2</translation>
    </message>
    <message>
        <source>A copy of %1 could not be deleted and was left as %2</source>
        <translation>Eine Kopie von %1 konnte nicht gelöscht werden und blieb als %2 zurück</translation>
    </message>
    <message>
        <source>%1, which was to be replaced, is now %2</source>
        <translation>Die Datei %1, die ersetzt werden sollte, ist jetzt %2</translation>
    </message>
    <message>
        <source>%1, which was to be replaced, is where it was, but its set-aside name could not be deleted and was left as %2</source>
        <translation>Die Datei %1, die ersetzt werden sollte, liegt noch am alten Ort, aber ihr vorübergehender Name konnte nicht gelöscht werden und blieb als %2 zurück</translation>
    </message>
    <message>
        <source>Cannot replace %1: it is a folder</source>
        <translation>%1 kann nicht ersetzt werden: Es ist ein Ordner</translation>
    </message>
</context>
<context>
    <name>Lodrex::FilesetRunner</name>
    <message>
        <source>These copies could not be written to disk and may be incomplete; their pictures stay checked:</source>
        <translation>Diese Kopien konnten nicht auf den Datenträger geschrieben werden und sind womöglich unvollständig; ihre Bilder bleiben markiert:</translation>
    </message>
</context>
<context>
    <name>Lodrex::FolderBrowser</name>
    <message>
        <source>No Image Found</source>
        <translation>Kein Bild gefunden</translation>
    </message>
    <message>
        <source>An I/O error occurred trying to read the directory</source>
        <translation>Beim Lesen des Ordners ist ein Ein-/Ausgabefehler aufgetreten</translation>
    </message>
    <message>
        <source>I/O Error</source>
        <translation>Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <source>No images were found in this folder</source>
        <translation>In diesem Ordner wurden keine Bilder gefunden</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Select a folder to open:</source>
        <translation>Zu öffnenden Ordner auswählen:</translation>
    </message>
    <message>
        <source>This is the last folder</source>
        <translation>Dies ist der letzte Ordner</translation>
    </message>
    <message>
        <source>This is the first folder</source>
        <translation>Dies ist der erste Ordner</translation>
    </message>
    <message>
        <source>Last Folder</source>
        <translation>Letzter Ordner</translation>
    </message>
    <message>
        <source>First Folder</source>
        <translation>Erster Ordner</translation>
    </message>
    <message>
        <source>Shares its XMP sidecar %1 with %2: a move takes a copy along, a delete leaves it</source>
        <translation>Teilt die XMP-Begleitdatei %1 mit %2: Beim Verschieben wird eine Kopie mitgenommen, beim Löschen bleibt sie liegen</translation>
    </message>
    <message numerus="yes">
        <source>Its XMP sidecar(s) go with it: %1</source>
        <translation>
            <numerusform>Die XMP-Begleitdatei geht mit: %1</numerusform>
            <numerusform>Die XMP-Begleitdateien gehen mit: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>No image file was found for file %1</source>
        <translation>Zu %1 wurde keine Bilddatei gefunden</translation>
    </message>
    <message>
        <source>Shares its comment file %1 with %2</source>
        <translation>Teilt seine Kommentardatei %1 mit %2</translation>
    </message>
</context>
<context>
    <name>Lodrex::Form1</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>Lodrex::LodrexApplication</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>Lodrex::LodrexDirectory</name>
    <message>
        <source>Error retrieving current directory information!</source>
        <translation>Fehler beim Lesen der Angaben zum aktuellen Ordner!</translation>
    </message>
    <message>
        <source>Cannot read folder %1: %2</source>
        <translation>Der Ordner %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The folder path is empty.</source>
        <translation>Der Ordnerpfad ist leer.</translation>
    </message>
    <message numerus="yes">
        <source>%n pictures left out: their names are not valid UTF-8</source>
        <translation>
            <numerusform>%n Bild ausgelassen: Sein Name ist kein gültiges UTF-8</numerusform>
            <numerusform>%n Bilder ausgelassen: Ihre Namen sind kein gültiges UTF-8</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Lodrex::LodrexFileset</name>
    <message>
        <source>You can&apos;t have a directory in the new name</source>
        <translation>Der neue Name darf keinen Ordner enthalten</translation>
    </message>
    <message>
        <source>New name must start with a non blank character</source>
        <translation>Der neue Name muss mit einem Zeichen beginnen, das kein Leerzeichen ist</translation>
    </message>
    <message>
        <source>Error processing file %1</source>
        <translation>Fehler beim Verarbeiten der Datei %1</translation>
    </message>
    <message>
        <source>There was an error processing file %1. 
Error recovery also failed. The files are now here:</source>
        <translation>Beim Verarbeiten der Datei %1 ist ein Fehler aufgetreten. 
Auch die Wiederherstellung ist fehlgeschlagen. Die Dateien liegen jetzt hier:</translation>
    </message>
    <message>
        <source>The comment file %1 cannot go to %2: a folder of that name is there. Nothing was moved.</source>
        <translation>Die Kommentardatei %1 kann nicht nach %2: Dort ist ein Ordner dieses Namens. Nichts wurde verschoben.</translation>
    </message>
    <message>
        <source>The comment file %1 cannot go to %2: a folder of that name is there. Nothing was copied.</source>
        <translation>Die Kommentardatei %1 kann nicht nach %2: Dort ist ein Ordner dieses Namens. Nichts wurde kopiert.</translation>
    </message>
    <message>
        <source>Duplicate file: %1</source>
        <translation>Doppelte Datei: %1</translation>
    </message>
    <message>
        <source>%1 was replaced, but the file it replaced could not be deleted and was kept as %2.
%3</source>
        <translation>%1 wurde ersetzt, aber die ersetzte Datei konnte nicht gelöscht werden und wurde als %2 behalten.
%3</translation>
    </message>
    <message>
        <source>Error deleting file %1</source>
        <translation>Fehler beim Löschen der Datei %1</translation>
    </message>
    <message>
        <source>There was an error moving %1 to the Trash:
%2
Error recovery also failed: %3 is in the Trash, from where the file manager can restore it.
</source>
        <translation>Beim Verschieben von %1 in den Papierkorb ist ein Fehler aufgetreten:
%2
Auch die Wiederherstellung ist fehlgeschlagen: %3 liegt im Papierkorb, aus dem der Dateimanager die Datei wiederherstellen kann.
</translation>
    </message>
    <message>
        <source>Error moving file %1 to the Trash</source>
        <translation>Fehler beim Verschieben der Datei %1 in den Papierkorb</translation>
    </message>
    <message>
        <source>Replaced file kept</source>
        <translation>Ersetzte Datei behalten</translation>
    </message>
    <message>
        <source>The XMP sidecar %1 cannot go to %2: a folder of that name is there. Nothing was moved.</source>
        <translation>Die XMP-Begleitdatei %1 kann nicht nach %2: Dort ist ein Ordner dieses Namens. Nichts wurde verschoben.</translation>
    </message>
    <message>
        <source>The XMP sidecar %1 cannot go to %2: a folder of that name is there. Nothing was copied.</source>
        <translation>Die XMP-Begleitdatei %1 kann nicht nach %2: Dort ist ein Ordner dieses Namens. Nichts wurde kopiert.</translation>
    </message>
</context>
<context>
    <name>Lodrex::MainMenus</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open Folder...           Ctrl+O</source>
        <translation>&amp;Ordner öffnen...           Strg+O</translation>
    </message>
    <message>
        <source>&amp;Refresh                      F5</source>
        <translation>&amp;Aktualisieren                F5</translation>
    </message>
    <message>
        <source>&amp;Next Folder                Alt+Right</source>
        <translation>&amp;Nächster Ordner           Alt+Rechts</translation>
    </message>
    <message>
        <source>&amp;Previous Folder          Alt+Left</source>
        <translation>&amp;Vorheriger Ordner         Alt+Links</translation>
    </message>
    <message>
        <source>Next Picture               Alt+Down</source>
        <translation>Nächstes Bild               Alt+Unten</translation>
    </message>
    <message>
        <source>Previous Picture         Alt+Up</source>
        <translation>Vorheriges Bild             Alt+Oben</translation>
    </message>
    <message>
        <source>View in New &amp;Window  Ctrl+N</source>
        <translation>In neuem &amp;Fenster zeigen  Strg+N</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Undo Re&amp;name</source>
        <translation>&amp;Umbenennen rückgängig</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Retrieve</source>
        <translation>Letzten &amp;Wert holen</translation>
    </message>
    <message>
        <source>&amp;Insert Template...</source>
        <translation>&amp;Vorlage einfügen...</translation>
    </message>
    <message>
        <source>&amp;Edit Image (External Editor)</source>
        <translation>Bild &amp;bearbeiten (externer Editor)</translation>
    </message>
    <message>
        <source>Configure External Editor...</source>
        <translation>Externen Editor einrichten...</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Details</source>
        <translation>&amp;Details</translation>
    </message>
    <message>
        <source>&amp;Thumbnails</source>
        <translation>&amp;Vorschaubilder</translation>
    </message>
    <message>
        <source>&amp;Checked</source>
        <translation>&amp;Markiert</translation>
    </message>
    <message>
        <source>&amp;Toggle File</source>
        <translation>Markierung &amp;wechseln</translation>
    </message>
    <message>
        <source>Check &amp;All</source>
        <translation>&amp;Alle markieren</translation>
    </message>
    <message>
        <source>&amp;Uncheck All</source>
        <translation>&amp;Keine markieren</translation>
    </message>
    <message>
        <source>&amp;Move Checked...</source>
        <translation>Markierte &amp;verschieben...</translation>
    </message>
    <message>
        <source>&amp;Copy Checked...</source>
        <translation>Markierte k&amp;opieren...</translation>
    </message>
    <message>
        <source>Move Checked to T&amp;rash</source>
        <translation>Markierte in den &amp;Papierkorb</translation>
    </message>
    <message>
        <source>&amp;Delete Checked...</source>
        <translation>Markierte &amp;löschen...</translation>
    </message>
    <message>
        <source>&amp;Bulk Rename...</source>
        <translation>Stapel&amp;umbenennung...</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>E&amp;xtras</translation>
    </message>
    <message>
        <source>Comments &amp;Font...</source>
        <translation>&amp;Schrift der Kommentare...</translation>
    </message>
    <message>
        <source>Clear &amp;History...</source>
        <translation>&amp;Verlauf löschen...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Help Topics</source>
        <translation>&amp;Hilfethemen</translation>
    </message>
    <message>
        <source>View &amp;Readme</source>
        <translation>&amp;Liesmich anzeigen</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber Lodrex</translation>
    </message>
    <message>
        <source>Open in New &amp;Window</source>
        <translation>In neuem &amp;Fenster öffnen</translation>
    </message>
</context>
<context>
    <name>Lodrex::MainWindowUi</name>
    <message>
        <source>Open Folder...</source>
        <translation>Ordner öffnen...</translation>
    </message>
    <message>
        <source>Open a folder to view pictures</source>
        <translation>Einen Ordner öffnen, um seine Bilder anzusehen</translation>
    </message>
    <message>
        <source>Prev</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Move to the previous folder</source>
        <translation>Zum vorherigen Ordner</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Move to the next folder</source>
        <translation>Zum nächsten Ordner</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Reload the list of files</source>
        <translation>Die Liste der Dateien neu laden</translation>
    </message>
    <message>
        <source>New name:</source>
        <translation>Neuer Name:</translation>
    </message>
    <message>
        <source>The new name for the file - without the extension</source>
        <translation>Der neue Name der Datei – ohne Erweiterung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>If a new name has been entered, rename this file.
Move to the next file.</source>
        <translation>Wurde ein neuer Name eingegeben, diese Datei umbenennen.
Zur nächsten Datei wechseln.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Reset the new name</source>
        <translation>Den neuen Namen zurücksetzen</translation>
    </message>
    <message>
        <source>Previous Image</source>
        <translation>Vorheriges Bild</translation>
    </message>
    <message>
        <source>Next Image</source>
        <translation>Nächstes Bild</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>File Size:</source>
        <translation>Dateigröße:</translation>
    </message>
    <message>
        <source>Image Size:</source>
        <translation>Bildgröße:</translation>
    </message>
    <message>
        <source>Full size image dimensions</source>
        <translation>Abmessungen des Bildes in voller Größe</translation>
    </message>
    <message>
        <source>Displaying:</source>
        <translation>Anzeige:</translation>
    </message>
    <message>
        <source>Dimensions of image on screen</source>
        <translation>Abmessungen des Bildes auf dem Bildschirm</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>Neuer Name</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Date taken</source>
        <translation>Aufnahmedatum</translation>
    </message>
    <message>
        <source>File size</source>
        <translation>Dateigröße</translation>
    </message>
    <message>
        <source>Image width</source>
        <translation>Bildbreite</translation>
    </message>
    <message>
        <source>Image height</source>
        <translation>Bildhöhe</translation>
    </message>
    <message>
        <source>Displayed width</source>
        <translation>Angezeigte Breite</translation>
    </message>
    <message>
        <source>Displayed height</source>
        <translation>Angezeigte Höhe</translation>
    </message>
    <message>
        <source>Displayed scale</source>
        <translation>Angezeigter Maßstab</translation>
    </message>
</context>
<context>
    <name>Lodrex::NamePattern</name>
    <message>
        <source>Invalid date format pattern: </source>
        <translation>Ungültiges Datumsformat: </translation>
    </message>
    <message>
        <source>Error retrieving next number for &lt;auto&gt; field. Try resetting it with &lt;auto:x&gt;</source>
        <translation>Die nächste Nummer für das Feld &lt;auto&gt; kann nicht gelesen werden. Setzen Sie sie mit &lt;auto:x&gt; neu.</translation>
    </message>
    <message>
        <source>Error retrieving number of digits for &lt;auto&gt; field. Try resetting it with &lt;auto::y&gt;</source>
        <translation>Die Anzahl der Ziffern für das Feld &lt;auto&gt; kann nicht gelesen werden. Setzen Sie sie mit &lt;auto::y&gt; neu.</translation>
    </message>
    <message>
        <source>Auto number cannot have more than 12 digits</source>
        <translation>Die automatische Nummer kann höchstens 12 Ziffern haben</translation>
    </message>
    <message>
        <source>Number must be greater than 0: </source>
        <translation>Die Zahl muss größer als 0 sein: </translation>
    </message>
    <message>
        <source>Start and length must be greater than 0: </source>
        <translation>Anfang und Länge müssen größer als 0 sein: </translation>
    </message>
    <message>
        <source>Date format pattern must be at least 2 characters: </source>
        <translation>Ein Datumsformat muss mindestens 2 Zeichen lang sein: </translation>
    </message>
    <message>
        <source>Unrecognised pattern: </source>
        <translation>Unbekanntes Muster: </translation>
    </message>
    <message>
        <source>Error in pattern</source>
        <translation>Fehler im Muster</translation>
    </message>
    <message>
        <source>Can&apos;t have a directory in the new name</source>
        <translation>Der neue Name darf keinen Ordner enthalten</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Found &apos;&gt;&apos; without a preceding &apos;&lt;&apos;</source>
        <translation>&apos;&gt;&apos; ohne vorangehendes &apos;&lt;&apos; gefunden</translation>
    </message>
    <message>
        <source>Found &apos;&lt;&apos; without a matching &apos;&gt;&apos;</source>
        <translation>&apos;&lt;&apos; ohne passendes &apos;&gt;&apos; gefunden</translation>
    </message>
    <message>
        <source>Only one autonumber field is allowed</source>
        <translation>Nur ein Feld für die automatische Nummer ist erlaubt</translation>
    </message>
    <message>
        <source>A minus sign must be followed by digits: %1</source>
        <translation>Auf ein Minuszeichen müssen Ziffern folgen: %1</translation>
    </message>
    <message>
        <source>Number must be between %1 and %2: %3</source>
        <translation>Die Zahl muss zwischen %1 und %2 liegen: %3</translation>
    </message>
    <message>
        <source>A number field cannot have more than %1 digits: %2</source>
        <translation>Ein Zahlenfeld kann höchstens %1 Ziffern haben: %2</translation>
    </message>
    <message>
        <source>Cannot number past %1 with %2</source>
        <translation>Mit %2 kann nicht über %1 hinaus nummeriert werden</translation>
    </message>
    <message>
        <source>Cannot number below %1 with %2</source>
        <translation>Mit %2 kann nicht unter %1 nummeriert werden</translation>
    </message>
</context>
<context>
    <name>Lodrex::ObjectLock</name>
    <message>
        <source>Failed to obtain lock within specified time</source>
        <translation>Die Sperre wurde nicht in der vorgesehenen Zeit erhalten</translation>
    </message>
</context>
<context>
    <name>Lodrex::Picture</name>
    <message>
        <source>Cannot load the picture %1: %2</source>
        <translation>Das Bild %1 kann nicht geladen werden: %2</translation>
    </message>
    <message>
        <source>Cannot read the picture details of %1: %2</source>
        <translation>Die Bildangaben von %1 können nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>Nicht genügend Speicher</translation>
    </message>
    <message>
        <source>the picture has no size</source>
        <translation>Das Bild hat keine Größe</translation>
    </message>
    <message>
        <source>the decoded picture does not match its header</source>
        <translation>Das dekodierte Bild passt nicht zu seinem Dateikopf</translation>
    </message>
    <message>
        <source>Not enough memory to load the picture %1.</source>
        <translation>Nicht genügend Speicher, um das Bild %1 zu laden.</translation>
    </message>
    <message>
        <source>Cannot load the picture %1: it changed while it was read</source>
        <translation>Das Bild %1 kann nicht geladen werden: Es wurde während des Lesens geändert</translation>
    </message>
    <message>
        <source>Cannot read the picture details of %1</source>
        <translation>Die Bildangaben von %1 können nicht gelesen werden</translation>
    </message>
    <message>
        <source>a metadata chunk claims more than the file holds</source>
        <translation>Ein Metadatenblock gibt mehr an, als die Datei enthält</translation>
    </message>
    <message>
        <source>a metadata chunk is larger than %1 MB</source>
        <translation>Ein Metadatenblock ist größer als %1 MB</translation>
    </message>
    <message>
        <source>Cannot load the picture %1: the file holds no preview</source>
        <translation>Das Bild %1 kann nicht geladen werden: Die Datei enthält keine Vorschau</translation>
    </message>
    <message>
        <source>Not enough memory to turn the picture.</source>
        <translation>Nicht genügend Speicher, um das Bild zu drehen.</translation>
    </message>
</context>
<context>
    <name>Lodrex::PictureBrowser</name>
    <message>
        <source>Error loading image</source>
        <translation>Fehler beim Laden des Bildes</translation>
    </message>
    <message>
        <source>Could not load image</source>
        <translation>Bild konnte nicht geladen werden</translation>
    </message>
    <message>
        <source>Loading %1...</source>
        <translation>Lade %1...</translation>
    </message>
    <message>
        <source>An error occurred loading image %1</source>
        <translation>Beim Laden des Bildes %1 ist ein Fehler aufgetreten</translation>
    </message>
    <message>
        <source>%1 (embedded preview)</source>
        <translation>%1 (eingebettete Vorschau)</translation>
    </message>
</context>
<context>
    <name>Lodrex::PictureEditor</name>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>That was the last file in this directory. Move to the next directory?</source>
        <translation>Das war die letzte Datei in diesem Ordner. Zum nächsten Ordner wechseln?</translation>
    </message>
    <message>
        <source>Last File</source>
        <translation>Letzte Datei</translation>
    </message>
    <message>
        <source>Could not rename file</source>
        <translation>Datei konnte nicht umbenannt werden</translation>
    </message>
    <message>
        <source>Do you want to save your changes to the comment text?</source>
        <translation>Möchten Sie die Änderungen am Kommentar speichern?</translation>
    </message>
    <message>
        <source>Save Changes?</source>
        <translation>Änderungen speichern?</translation>
    </message>
    <message>
        <source>Do you want to save your change to the filename?</source>
        <translation>Möchten Sie die Änderung des Dateinamens übernehmen?</translation>
    </message>
    <message>
        <source>Rename File?</source>
        <translation>Datei umbenennen?</translation>
    </message>
    <message>
        <source>An error occurred trying to save the text.
</source>
        <translation>Beim Speichern des Kommentars ist ein Fehler aufgetreten.
</translation>
    </message>
    <message>
        <source>

Click OK save it to another location. You can copy it back after fixing the problem.
</source>
        <translation>

Klicken Sie auf OK, um ihn an einem anderen Ort zu speichern. Sie können ihn zurückkopieren, sobald das Problem behoben ist.
</translation>
    </message>
    <message>
        <source>Click Cancel to discard your changes</source>
        <translation>Klicken Sie auf Abbrechen, um Ihre Änderungen zu verwerfen</translation>
    </message>
    <message>
        <source>Error saving text</source>
        <translation>Fehler beim Speichern des Kommentars</translation>
    </message>
    <message>
        <source>An error occurred trying to delete the text.

</source>
        <translation>Beim Löschen des Kommentars ist ein Fehler aufgetreten.

</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>An error occurred trying to save the file.

</source>
        <translation>Beim Speichern der Datei ist ein Fehler aufgetreten.

</translation>
    </message>
    <message>
        <source>Error saving file</source>
        <translation>Fehler beim Speichern der Datei</translation>
    </message>
    <message>
        <source>txt files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Clear the new name and bulk rename history?</source>
        <translation>Den Verlauf der neuen Namen und der Stapelumbenennung löschen?</translation>
    </message>
    <message>
        <source>Clear Histroy</source>
        <translation>Verlauf löschen</translation>
    </message>
    <message>
        <source>Error loading template: %1</source>
        <translation>Fehler beim Laden der Vorlage: %1</translation>
    </message>
</context>
<context>
    <name>Lodrex::PictureForm</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Error loading image</source>
        <translation>Fehler beim Laden des Bildes</translation>
    </message>
    <message>
        <source>An error occurred loading image %1</source>
        <translation>Beim Laden des Bildes %1 ist ein Fehler aufgetreten</translation>
    </message>
</context>
<context>
    <name>Lodrex::PictureListModel</name>
    <message>
        <source>Filename</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
</context>
<context>
    <name>Lodrex::PicturePanelViewMenu</name>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Reset Zoom</source>
        <translation>Zoom zurücksetzen</translation>
    </message>
    <message>
        <source>x 4</source>
        <translation>x 4</translation>
    </message>
    <message>
        <source>x 2</source>
        <translation>x 2</translation>
    </message>
    <message>
        <source>x 1.25   Ctrl+Plus</source>
        <translation>x 1,25   Strg+Plus</translation>
    </message>
    <message>
        <source>x 1.25</source>
        <translation>x 1,25</translation>
    </message>
    <message>
        <source>x 0.8     Ctrl+Minus</source>
        <translation>x 0,8     Strg+Minus</translation>
    </message>
    <message>
        <source>x 0.8</source>
        <translation>x 0,8</translation>
    </message>
    <message>
        <source>x 0.5</source>
        <translation>x 0,5</translation>
    </message>
    <message>
        <source>x 0.25</source>
        <translation>x 0,25</translation>
    </message>
    <message>
        <source>&amp;Full Size</source>
        <translation>&amp;Originalgröße</translation>
    </message>
    <message>
        <source>Full Size</source>
        <translation>Originalgröße</translation>
    </message>
    <message>
        <source>Fit to &amp;Window</source>
        <translation>An &amp;Fenster anpassen</translation>
    </message>
    <message>
        <source>Fit to Window</source>
        <translation>An Fenster anpassen</translation>
    </message>
    <message>
        <source>Fit W&amp;idth</source>
        <translation>An &amp;Breite anpassen</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>An Breite anpassen</translation>
    </message>
    <message>
        <source>Fit &amp;Height</source>
        <translation>An &amp;Höhe anpassen</translation>
    </message>
    <message>
        <source>Fit Height</source>
        <translation>An Höhe anpassen</translation>
    </message>
    <message>
        <source>&amp;Image</source>
        <translation>B&amp;ild</translation>
    </message>
    <message>
        <source>Rotate &amp;Left</source>
        <translation>Nach &amp;links drehen</translation>
    </message>
    <message>
        <source>Rotate &amp;Right</source>
        <translation>Nach &amp;rechts drehen</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Rotate Left</source>
        <translation>Nach links drehen</translation>
    </message>
    <message>
        <source>Rotate Right</source>
        <translation>Nach rechts drehen</translation>
    </message>
</context>
<context>
    <name>Lodrex::Posix</name>
    <message>
        <source>access is denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>the name is too long</source>
        <translation>Der Name ist zu lang</translation>
    </message>
    <message>
        <source>the disk reported an input/output error</source>
        <translation>Der Datenträger meldete einen Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <source>a file of that name exists</source>
        <translation>Eine Datei dieses Namens ist vorhanden</translation>
    </message>
    <message>
        <source>the file or its folder does not exist</source>
        <translation>Die Datei oder ihr Ordner existiert nicht</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>Der Datenträger ist voll</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>Der Datenträger ist schreibgeschützt</translation>
    </message>
    <message>
        <source>a folder of that name exists</source>
        <translation>Ein Ordner dieses Namens ist vorhanden</translation>
    </message>
    <message>
        <source>a part of the path is not a folder</source>
        <translation>Ein Teil des Pfades ist kein Ordner</translation>
    </message>
    <message>
        <source>the name is not valid</source>
        <translation>Der Name ist ungültig</translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation>Der Ordner existiert nicht</translation>
    </message>
    <message>
        <source>it is not a folder</source>
        <translation>Es ist kein Ordner</translation>
    </message>
    <message>
        <source>too many levels of symbolic links</source>
        <translation>Zu viele Ebenen symbolischer Verknüpfungen</translation>
    </message>
</context>
<context>
    <name>Lodrex::ProgressDialog</name>
    <message>
        <source>Progress...</source>
        <translation>Fortschritt...</translation>
    </message>
    <message numerus="yes">
        <source>%1 %n files</source>
        <comment>%1 is Moving, Copying, Deleting, Trashing or Renaming</comment>
        <translation>
            <numerusform>%1: %n Datei</numerusform>
            <numerusform>%1: %n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Files processed</source>
        <translation>Bearbeitete Dateien</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>von %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>Lodrex::Questions</name>
    <message>
        <source>Retry this file?</source>
        <translation>Diese Datei erneut versuchen?</translation>
    </message>
</context>
<context>
    <name>Lodrex::Registry</name>
    <message>
        <source>Cannot write to the registry key %1</source>
        <translation>In den Registrierungsschlüssel %1 kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>Lodrex::RenameUndo</name>
    <message>
        <source>%1 could not be examined after the rename.</source>
        <translation>%1 konnte nach dem Umbenennen nicht geprüft werden.</translation>
    </message>
    <message>
        <source>%1 was changed since the rename.</source>
        <translation>%1 wurde seit dem Umbenennen geändert.</translation>
    </message>
    <message>
        <source>The comment file %1 is new since the rename and would go along with %2.</source>
        <translation>Die Kommentardatei %1 ist seit dem Umbenennen neu und würde mit %2 mitgehen.</translation>
    </message>
    <message>
        <source>%1 could not be examined after the bulk rename.</source>
        <translation>%1 konnte nach der Stapelumbenennung nicht geprüft werden.</translation>
    </message>
    <message>
        <source>%1 was changed since the bulk rename.</source>
        <translation>%1 wurde seit der Stapelumbenennung geändert.</translation>
    </message>
    <message>
        <source>The comment file %1 is new since the bulk rename and would go along with %2.</source>
        <translation>Die Kommentardatei %1 ist seit der Stapelumbenennung neu und würde mit %2 mitgehen.</translation>
    </message>
    <message>
        <source>%1 could not be examined after the move.</source>
        <translation>%1 konnte nach dem Verschieben nicht geprüft werden.</translation>
    </message>
    <message>
        <source>%1 was changed since the move.</source>
        <translation>%1 wurde seit dem Verschieben geändert.</translation>
    </message>
    <message>
        <source>The comment file %1 is new since the move and would go along with %2.</source>
        <translation>Die Kommentardatei %1 ist seit dem Verschieben neu und würde mit %2 mitgehen.</translation>
    </message>
    <message>
        <source>Nothing was undone.</source>
        <translation>Nichts wurde rückgängig gemacht.</translation>
    </message>
    <message>
        <source>%1 is no longer there.</source>
        <translation>%1 ist nicht mehr vorhanden.</translation>
    </message>
    <message>
        <source>The name %1 is taken again.</source>
        <translation>Der Name %1 ist wieder vergeben.</translation>
    </message>
    <message>
        <source>Could not put back %1:</source>
        <translation>%1 konnte nicht zurückgebracht werden:</translation>
    </message>
    <message>
        <source>Some of the files put back before it could not go to where they were again:</source>
        <translation>Einige der zuvor zurückgebrachten Dateien konnten nicht wieder dorthin, wo sie waren:</translation>
    </message>
    <message>
        <source>The XMP sidecar %1 is new since the rename and would go along with %2.</source>
        <translation>Die XMP-Begleitdatei %1 ist seit dem Umbenennen neu und würde mit %2 mitgehen.</translation>
    </message>
    <message>
        <source>The XMP sidecar %1 is new since the bulk rename and would go along with %2.</source>
        <translation>Die XMP-Begleitdatei %1 ist seit der Stapelumbenennung neu und würde mit %2 mitgehen.</translation>
    </message>
    <message>
        <source>The XMP sidecar %1 is new since the move and would go along with %2.</source>
        <translation>Die XMP-Begleitdatei %1 ist seit dem Verschieben neu und würde mit %2 mitgehen.</translation>
    </message>
</context>
<context>
    <name>Lodrex::SettingsStore</name>
    <message>
        <source>The setting %1 is text, not a 32-bit number.</source>
        <translation>Die Einstellung %1 ist ein Text, keine 32-Bit-Zahl.</translation>
    </message>
    <message>
        <source>The setting %1 is a 32-bit number, not text.</source>
        <translation>Die Einstellung %1 ist eine 32-Bit-Zahl, kein Text.</translation>
    </message>
    <message>
        <source>The setting %1 is neither text nor a 32-bit number, not text.</source>
        <translation>Die Einstellung %1 ist weder Text noch eine 32-Bit-Zahl; erwartet wurde Text.</translation>
    </message>
    <message>
        <source>The setting %1 is neither text nor a 32-bit number, not a 32-bit number.</source>
        <translation>Die Einstellung %1 ist weder Text noch eine 32-Bit-Zahl; erwartet wurde eine 32-Bit-Zahl.</translation>
    </message>
    <message>
        <source>The setting %1 is neither text nor a 32-bit number.</source>
        <translation>Die Einstellung %1 ist weder Text noch eine 32-Bit-Zahl.</translation>
    </message>
    <message>
        <source>The settings could not be read from %1.</source>
        <translation>Die Einstellungen konnten nicht aus %1 gelesen werden.</translation>
    </message>
    <message>
        <source>The settings were not saved to %1, since they could not be read.</source>
        <translation>Die Einstellungen wurden nicht in %1 gespeichert, da sie nicht gelesen werden konnten.</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>Lodrex::Trash</name>
    <message>
        <source>it is on another file system</source>
        <translation>Es liegt auf einem anderen Dateisystem</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>Es ist eine symbolische Verknüpfung</translation>
    </message>
    <message>
        <source>Cannot find a Trash for %1</source>
        <translation>Für %1 wurde kein Papierkorb gefunden</translation>
    </message>
    <message>
        <source>There is no usable Trash for the files in %1.
%2</source>
        <translation>Für die Dateien in %1 gibt es keinen nutzbaren Papierkorb.
%2</translation>
    </message>
    <message>
        <source>%1: it belongs to another user</source>
        <translation>%1: Der Ordner gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>Cannot move %1 to the Trash</source>
        <translation>%1 kann nicht in den Papierkorb verschoben werden</translation>
    </message>
    <message>
        <source>Cannot put %1 back from the Trash (it is at %2)</source>
        <translation>%1 kann nicht aus dem Papierkorb zurückgelegt werden (die Datei liegt unter %2)</translation>
    </message>
</context>
<context>
    <name>Lodrex::UndoController</name>
    <message>
        <source>Could not undo</source>
        <translation>Rückgängig machen nicht möglich</translation>
    </message>
</context>
<context>
    <name>Lodrex::WindowSettings</name>
    <message>
        <source>
Lodrex starts with its default settings and leaves the stored ones as they are.</source>
        <translation>
Lodrex startet mit den Standardeinstellungen und lässt die gespeicherten unverändert.</translation>
    </message>
    <message>
        <source>Settings Not Read</source>
        <translation>Einstellungen nicht gelesen</translation>
    </message>
    <message>
        <source>The settings could not be saved.
</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden.
</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>bugtest::ReportDetails</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Report Details</source>
        <translation>Berichtsdetails</translation>
    </message>
</context>
</TS>
