// Схема таблицы заметок администратора в файл admin_notes.scm
//
// Builds the schema of one table with the administrator's script objects
// and saves it as a schema file in the folder MarAdmin was started from;
// "Выполнение схемы из  файла" then brings a database to it.

var db = factory.CreateDBInfo();

var t = db.AddTable();
t.TableName = "ADM_NOTES";
var c = t.AddColumn();
c.ColumnName = "ID"; c.PhisicalType = "int"; c.DataLength = 4; c.AllowNull = 0; c.Identity = 1;
c = t.AddColumn();
c.ColumnName = "NOTE_DATE"; c.PhisicalType = "datetime"; c.DataLength = 8; c.AllowNull = 0;
c = t.AddColumn();
c.ColumnName = "NOTE_BASE"; c.PhisicalType = "varchar"; c.DataLength = 63; c.AllowNull = 1;
c.DefValue = "'" + database.Name + "'";
c = t.AddColumn();
c.ColumnName = "NOTE_TEXT"; c.PhisicalType = "varchar"; c.DataLength = 200; c.AllowNull = 1;
t.PrimaryKeyName = "PK_ADM_NOTES";
t.PrimaryKeyFields = "ID";
var k = t.AddSKey();
k.KeyName = "IX_ADM_NOTES_DATE"; k.Fields = "NOTE_DATE"; k.KeyOptions = 0;

db.FileName = "admin_notes.scm";
db.SaveToFile();
