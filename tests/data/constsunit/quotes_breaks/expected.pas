unit Quotes;

interface

var
  Escapes : string = 'Line\nTwo\tTabbed \\ back';
  It_s : string = 'name with a quote';
  Lines : array[0..1] of string = 
    (
    'a'''#13'b',
    ''#10''
    );
  LoneCR : string = 'one'#13'two';
  LoneLF : string = 'one'#10'two';
  OnlyQuotes : string = '''''';
  Quote : string = 'It''s ''quoted''';
  RealCRLF : string = 'one'#13#10'two';

procedure LanguageChanged;

implementation

uses
  zelLangMan, SysUtils;

procedure LanguageChanged;
var
  i:Integer;
begin
  with LanguageManager do
  begin
    Escapes := LangText('Escapes',Escapes);
    It_s := LangText('It''s',It_s);
    for i:=0 to 1 do
      Lines[i] := LangText('Lines_'+IntToStr(i),Lines[i]);
    LoneCR := LangText('LoneCR',LoneCR);
    LoneLF := LangText('LoneLF',LoneLF);
    OnlyQuotes := LangText('OnlyQuotes',OnlyQuotes);
    Quote := LangText('Quote',Quote);
    RealCRLF := LangText('RealCRLF',RealCRLF);
  end;
end;

end.
